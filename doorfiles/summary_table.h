// The summary table: twelve running totals kept beside the account data bank, in a text file
// of sixteen lines (CR LF after each), one decimal number on each of the first twelve in the
// order of `kSummaryLines`, and four empty lines. A file of ten lines loads both charges as 0.
//
// The door may hold the file or be rewriting it: it is read and saved as a door file (see
// dos/door_file.h), under the door's locks, replaced only while nobody else has it open and it
// still holds what was read, waiting for a busy file up to a limit the caller chooses.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dos/door_file.h"
#include "platform/files/file_name.h"
#include "platform/host.h"

namespace hord {

// The totals in the order the summary editor shows them.
enum SummaryTotal : int {
  kTotalTimeStored,
  kTotalTimeUsed,
  kCurrentTimeStored,
  kUsersWithTime,
  kPenalizedTime,
  kTotalBytesStored,
  kTotalBytesUsed,
  kCurrentBytesStored,
  kUsersWithBytes,
  kPenalizedBytes,
  kTimeStorageCharges,
  kByteStorageCharges,
};

// The totals as the file holds them, line 1 first, each with its name.
struct SummaryLine {
  SummaryTotal total;
  std::string_view label;
};
inline constexpr std::array<SummaryLine, 12> kSummaryLines = {{
    {kTotalTimeStored, "TotalTimeStored"},
    {kTotalTimeUsed, "TotalTimeUsed"},
    {kCurrentTimeStored, "CurrentTimeStored"},
    {kPenalizedTime, "PenalizedTime"},
    {kTotalBytesStored, "TotalBytesStored"},
    {kTotalBytesUsed, "TotalBytesUsed"},
    {kCurrentBytesStored, "CurrentBytesStored"},
    {kPenalizedBytes, "PenalizedBytes"},
    {kUsersWithTime, "UsersWithTime"},
    {kUsersWithBytes, "UsersWithBytes"},
    {kTimeStorageCharges, "TimeStorageCharges"},
    {kByteStorageCharges, "ByteStorageCharges"},
}};

class SummaryTable {
 public:
  static constexpr int kTotals = static_cast<int>(kSummaryLines.size());
  using TotalArray = std::array<int32_t, kTotals>;

  // Open: the totals start at zero; a missing file is saved first (twelve zeros); then Load.
  // A busy file is waited for up to `wait_ms` on the host's clock, at each read and save;
  // `on_wait` is told when a wait begins.
  SummaryTable(Host& host, FileName name, int32_t wait_ms = kScreenWaitMs,
               DoorFile::WaitNotice on_wait = {});

  // Reads the totals; each value is the number made of its line's digits, so a minus sign is
  // dropped. False, the totals left as they were, when the file could not be opened or another
  // program kept it busy (`outcome` tells which).
  bool Load();
  // Writes the twelve totals anew while the file still holds what the last `Load` read; kDone
  // once written, else nothing was changed. The old file is replaced only once the new one is
  // complete; a write that fails part-way raises the run-time error 101. The change log gets
  // the totals that changed since the file was last read or written.
  DoorFileOutcome Save();
  // The outcome of the last `Load` or `Save`, and the file's own account of who kept it busy.
  DoorFileOutcome outcome() const { return outcome_; }
  const DoorFile& file() const { return file_; }
  bool IsChanged() const { return totals_ != totals_at_start_; }
  // After a save found the file changed: reads it again; every total the operator left as it
  // was at the start takes the file's value, and the file's totals become those at the start.
  // False, nothing changed, when it could not be read.
  bool TakeFileTotals();
  // Recomputes the current balances and the accounts that hold them from the data bank and
  // raises the two stored totals to them; writes nothing.
  void RescanBalances(const FileName& data_bank);

  TotalArray& Totals() { return totals_; }
  TotalArray& TotalsAtStart() { return totals_at_start_; }
  // A `Load` has succeeded since the table was opened.
  bool WasRead() const { return was_read_; }
  const FileName& name() const { return name_; }

 private:
  // The totals as the file holds them, and whether it was read or written yet, for the log.
  std::string ChangesSince() const;

  FileSystem& files_;
  ChangeLog& change_log_;
  FileName name_;
  DoorFile file_;
  std::string read_;  // the file's bytes as the last Load read them, or the last Save wrote
  DoorFileOutcome outcome_ = DoorFileOutcome::kDone;
  TotalArray totals_{};
  TotalArray on_file_{};
  bool file_known_ = false;
  TotalArray totals_at_start_{};
  bool was_read_ = false;
};

}  // namespace hord
