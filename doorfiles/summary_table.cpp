#include "doorfiles/summary_table.h"

#include <algorithm>
#include <array>
#include <string>

#include "bank/data_bank.h"
#include "dos/file_exists.h"
#include "dos/numbers.h"
#include "dos/replacing_save.h"
#include "dos/timing.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/text_file.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

constexpr int kRetries = 10;
constexpr int32_t kRetryPauseMs = 5;
constexpr int kEmptyLines = 4;

static_assert(
    [] {
      std::array<int, SummaryTable::kTotals> lines{};
      for (const SummaryLine& line : kSummaryLines) ++lines[line.total];
      return std::all_of(lines.begin(), lines.end(), [](int count) { return count == 1; });
    }(),
    "the file holds every total on a line of its own");

// Tries `open` once and then up to ten times more, 5 ms apart; true once it has succeeded.
template <typename Open>
bool OpenWithRetries(Clock& clock, Open open) {
  bool opened = open();
  for (int left = kRetries; !opened && left > 0; --left) {
    WaitMs(clock, kRetryPauseMs);
    opened = open();
  }
  return opened;
}

}  // namespace

SummaryTable::SummaryTable(Host& host, FileName name)
    : files_(host.files()),
      clock_(host.clock()),
      change_log_(host.change_log()),
      name_(std::move(name)) {
  if (!FileExists(files_, name_)) Save();
  Load();
}

bool SummaryTable::Load() {
  TextFile file(files_, name_);
  if (!OpenWithRetries(clock_, [&] { return file.TryReset() == 0; })) return false;
  for (const SummaryLine& line : kSummaryLines) totals_[line.total] = DigitsValue(file.ReadLine());
  file.Close();
  was_read_ = true;
  on_file_ = totals_;
  file_known_ = true;
  return true;
}

bool SummaryTable::Save() {
  ReplacingSave save(files_, name_);
  FileDescriptor created;
  if (!OpenWithRetries(clock_, [&] { return save.Create(created).ok(); })) return false;
  std::string text;
  for (const SummaryLine& line : kSummaryLines) text += LongToText(totals_[line.total]) + "\r\n";
  for (int i = 0; i < kEmptyLines; ++i) text += "\r\n";
  if (!created.WriteAll(text.data(), text.size()).complete(text.size())) {
    save.Abandon();
    RaiseRunTimeError(kDiskWriteError, "write", name_.DisplayText());
  }
  if (save.Commit(std::move(created)).failed()) return false;
  change_log_.Note(name_, ChangesSince());
  on_file_ = totals_;
  file_known_ = true;
  return true;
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

void SummaryTable::RescanBalances(const FileName& data_bank) {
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
  totals_[kTotalBytesStored] = std::max(totals_[kTotalBytesStored], sums.byte_total);
}

}  // namespace hord
