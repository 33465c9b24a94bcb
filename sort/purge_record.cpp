#include "sort/purge_record.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace hord {
namespace {

// About 60 KiB a write, as the work file's.
constexpr size_t kRecordsPerBlock = 512;

// Hands the records to `take` a block at a time, with each block's offset from the first
// record, for as long as it answers true; false when it stopped early.
bool ForEachBlock(size_t count, const PurgeRecord::RecordAt& record,
                  const std::function<bool(const std::vector<uint8_t>& block, int64_t at)>& take) {
  std::vector<uint8_t> block;
  block.reserve(std::min(count, kRecordsPerBlock) * AccountRecord::kSize);
  for (size_t first = 0; first < count; first += kRecordsPerBlock) {
    block.clear();
    for (size_t index = first; index < std::min(count, first + kRecordsPerBlock); ++index) {
      const uint8_t* bytes = record(index);
      block.insert(block.end(), bytes, bytes + AccountRecord::kSize);
    }
    if (!take(block, static_cast<int64_t>(first * AccountRecord::kSize))) return false;
  }
  return true;
}

}  // namespace

PurgeRecord::PurgeRecord(FileSystem& files, std::string path, const struct stat& bank_info,
                         std::string bank_shown)
    : files_(files),
      path_(std::move(path)),
      bank_info_(bank_info),
      bank_shown_(std::move(bank_shown)) {}

PurgeRecord::~PurgeRecord() {
  // A failed cut leaves copies of accounts the bank still holds: a restore of one refuses,
  // since the name is in the bank. Nothing is lost, so nothing more is said.
  if (file_ && !kept_ && added_ > 0) file_->CutBack(old_length_);
}

size_t PurgeRecord::AlreadyAtTheEnd(size_t count, const RecordAt& record) const {
  const auto records_at = [&](int64_t start, size_t records) {
    return ForEachBlock(records, record, [&](const std::vector<uint8_t>& block, int64_t at) {
      return file_->Holds(start + at, block);
    });
  };
  const auto size = static_cast<int64_t>(AccountRecord::kSize);
  // A run stopped after it had put them all here and before the bank was replaced.
  const int64_t all_at = old_length_ - static_cast<int64_t>(count) * size;
  if (all_at >= 0 && records_at(all_at, count)) return count;
  // A run killed part way through its append left the first of them: the first record is looked
  // for alone, so that a long tail costs one small read a record.
  const std::vector<uint8_t> first(record(0), record(0) + AccountRecord::kSize);
  const auto most = std::min<int64_t>(static_cast<int64_t>(count) - 1, old_length_ / size);
  for (int64_t there = most; there > 0; --there) {
    const int64_t start = old_length_ - there * size;
    if (file_->Holds(start, first) && records_at(start, static_cast<size_t>(there))) {
      return static_cast<size_t>(there);
    }
  }
  return 0;
}

void PurgeRecord::Append(size_t count, const RecordAt& record) {
  if (count == 0) return;
  file_.emplace(files_, path_, bank_info_, bank_shown_, "HordSort");
  old_length_ = file_->size_at_open() - file_->size_at_open() % AccountRecord::kSize;
  // The accounts a stopped run of the same purge put here are here once already; only the rest
  // goes in, and only the rest is cut back when this run does not rotate either.
  const size_t there = AlreadyAtTheEnd(count, record);
  first_at_ = old_length_ - static_cast<int64_t>(there * AccountRecord::kSize);
  if (there == count) return;
  added_ = static_cast<int32_t>(count - there);
  ForEachBlock(
      count - there, [&](size_t index) { return record(there + index); },
      [&](const std::vector<uint8_t>& block, int64_t at) {
        file_->WriteAt(old_length_ + at, block.data(), block.size());
        return true;
      });
  file_->Sync();
}

}  // namespace hord
