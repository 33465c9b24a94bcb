// The summary table: twelve running totals kept beside the account data bank, in a text file
// of sixteen lines (CR LF after each), one decimal number on each of the first twelve in the
// order of `kSummaryLines`, and four empty lines. A file of ten lines loads both charges as 0.
//
// The door may hold the file or be rewriting it, so its opens are tried eleven times, 5 ms
// apart, and then given up quietly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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
  // The pauses between tries of an open are timed by the host's clock.
  SummaryTable(Host& host, FileName name);

  // Reads the totals; each value is the number made of its line's digits, so a minus sign is
  // dropped. False, the totals left as they were, when the file could not be opened.
  bool Load();
  // Writes the twelve totals anew; false when the file could not be created. The old file is
  // replaced only once the new one is complete. The change log gets the totals that changed
  // since the file was last read or written.
  bool Save();
  bool IsChanged() const { return totals_ != totals_at_start_; }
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
  Clock& clock_;
  ChangeLog& change_log_;
  FileName name_;
  TotalArray totals_{};
  TotalArray on_file_{};
  bool file_known_ = false;
  TotalArray totals_at_start_{};
  bool was_read_ = false;
};

}  // namespace hord
