/*
 * Keeps a set of totals in a text file, one number to a line in the order of `kSummaryLines`. Load
 * fills the totals and remembers the bytes it read, which Save hands over as the old contents when
 * it replaces the file. After either succeeds, `on_file_` holds what the file has, so the change
 * log can name the differences. TakeFileTotals merges the file's totals with this run's own
 * changes, and RescanBalances recounts from the data bank; both change memory only, so Save has to
 * follow.
 */
#include "doorfiles/summary_table.h"

#include <algorithm>
#include <array>
#include <string>

#include "bank/data_bank.h"
#include "dos/file_exists.h"
#include "dos/numbers.h"
#include "platform/files/text_lines.h"
#include "platform/files/whole_write.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

constexpr size_t kMaxLine = 255;
constexpr int kEmptyLines = 4;

// Load and Save both walk this list: a total left out would be neither read nor written, and one
// listed twice would take up two lines.
static_assert(
    [] {
      std::array<int, SummaryTable::kTotals> lines{};
      for (const SummaryLine& line : kSummaryLines) ++lines[line.total];
      return std::all_of(lines.begin(), lines.end(), [](int count) { return count == 1; });
    }(),
    "the file holds every total on a line of its own");

}  // namespace

SummaryTable::SummaryTable(Host& host, FileName name, int32_t wait_ms, DoorFile::WaitNotice on_wait)
    : files_(host.files()),
      change_log_(host.change_log()),
      name_(std::move(name)),
      file_(files_, host.clock(), name_, wait_ms) {
  file_.OnWait(std::move(on_wait));
  if (!FileExists(files_, name_)) Save();
  Load();
}

bool SummaryTable::Load() {
  std::string bytes;
  outcome_ = file_.Read(bytes);
  if (outcome_ != DoorFileOutcome::kDone || file_.missing()) return false;
  size_t served = 0;
  TextLineReader lines(bytes.size() + 1, [&](char* buffer, size_t capacity) {
    const size_t n = std::min(capacity, bytes.size() - served);
    std::copy_n(bytes.data() + served, n, buffer);
    served += n;
    return n;
  });
  for (const SummaryLine& line : kSummaryLines) {
    totals_[line.total] = DigitsValue(lines.ReadLine(kMaxLine));
  }
  // Must wait until the last line is read, because the reader above copies out of `bytes`.
  read_ = std::move(bytes);
  was_read_ = true;
  on_file_ = totals_;
  file_known_ = true;
  return true;
}

DoorFileOutcome SummaryTable::Save() {
  std::string text;
  for (const SummaryLine& line : kSummaryLines) text += LongToText(totals_[line.total]) + "\r\n";
  for (int i = 0; i < kEmptyLines; ++i) text += "\r\n";
  outcome_ = file_.Replace(read_, text);
  if (outcome_ == DoorFileOutcome::kDone) {
    read_ = std::move(text);
    // Comes before `on_file_` is updated, since ChangesSince compares it with the totals.
    change_log_.Note(name_, ChangesSince());
    on_file_ = totals_;
    file_known_ = true;
  }
  // A write that failed part-way (a full disk) stops the run, as it always did; the old file
  // stays as it was.
  if (outcome_ == DoorFileOutcome::kFailed && file_.code() == kDiskWriteError) {
    RaiseRunTimeError(kDiskWriteError, "write", name_.DisplayText(),
                      file_.torn() ? kMayBePartOldPartNew : "");
  }
  return outcome_;
}

std::string SummaryTable::ChangesSince() const {
  const bool all_zero =
      std::all_of(totals_.begin(), totals_.end(), [](int32_t t) { return t == 0; });
  if (!file_known_ && all_zero) return "summary written anew: every total 0";
  std::string changes;
  for (const SummaryLine& line : kSummaryLines) {
    const SummaryTotal total = line.total;
    if (file_known_ && totals_[total] == on_file_[total]) continue;
    changes += changes.empty() ? "" : ", ";
    changes += line.label;
    if (file_known_) changes += " " + LongToText(on_file_[total]) + " ->";
    changes += " " + LongToText(totals_[total]);
  }
  if (!file_known_) return "summary written anew: " + changes;
  return changes.empty() ? "summary saved, no total changed" : "summary saved: " + changes;
}

bool SummaryTable::TakeFileTotals() {
  const TotalArray own = totals_;
  if (!Load()) return false;
  const TotalArray in_file = totals_;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] != totals_at_start_[i]) totals_[i] = own[i];
  }
  // The file's totals, not the merged ones, become the new base, so this run's changes still count
  // as its own next time. From a start of 10 with 15 in the file, an own 12 stays 12, while an
  // untouched 10 becomes 15.
  totals_at_start_ = in_file;
  return true;
}

void SummaryTable::RescanBalances(const FileName& data_bank) {
  // Cleared first, so a scan that throws leaves these four at 0 and not at outdated figures.
  totals_[kCurrentTimeStored] = 0;
  totals_[kCurrentBytesStored] = 0;
  totals_[kUsersWithTime] = 0;
  totals_[kUsersWithBytes] = 0;
  BalanceSums sums;
  {
    DataBank bank(files_, data_bank, EmptyBankPolicy::kLeaveAsIs);
    sums = bank.SumBalances();
  }
  totals_[kCurrentTimeStored] = sums.time_total;
  totals_[kCurrentBytesStored] = sums.byte_total;
  totals_[kUsersWithTime] = sums.time_accounts;
  totals_[kUsersWithBytes] = sums.byte_accounts;
  // The stored totals are raised, never lowered.
  totals_[kTotalTimeStored] = std::max(totals_[kTotalTimeStored], sums.time_total);
  // A total of 500 stays 500 when the bank holds 400 and becomes 650 when it holds 650.
  totals_[kTotalBytesStored] = std::max(totals_[kTotalBytesStored], sums.byte_total);
}

}  // namespace hord
