#include "sort/purge_record.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace hord {
namespace {

// About 60 KiB a write, as the work file's.
constexpr size_t kRecordsPerBlock = 512;

// Hands records `from`..`count`-1 to `take` a block at a time, with each block's offset from
// record `from`, for as long as it answers true; false when it stopped early.
bool ForEachBlock(size_t from, size_t count, const PurgeRecord::RecordAt& record,
                  const std::function<bool(const std::vector<uint8_t>& block, int64_t at)>& take) {
  std::vector<uint8_t> block;
  block.reserve(std::min(count - from, kRecordsPerBlock) * AccountRecord::kSize);
  for (size_t first = from; first < count; first += kRecordsPerBlock) {
    block.clear();
    for (size_t index = first; index < std::min(count, first + kRecordsPerBlock); ++index) {
      const uint8_t* bytes = record(index);
      block.insert(block.end(), bytes, bytes + AccountRecord::kSize);
    }
    if (!take(block, static_cast<int64_t>((first - from) * AccountRecord::kSize))) return false;
  }
  return true;
}

// How many of the first records to append the file's `held` whole records already end with, the
// most there are: a run killed between two of its writes left some of them, one stopped before
// its replacement all. The tail is read a block at a time for the places of the first record,
// each of which is checked, the longest first. A tail that cannot be read holds none of them:
// they go in again rather than not at all.
size_t RecordsAlreadyAtEnd(const AppendFile& file, size_t held, size_t count,
                           const PurgeRecord::RecordAt& record) {
  constexpr size_t kSize = AccountRecord::kSize;
  const uint8_t* first_bytes = record(0);
  const std::vector<uint8_t> first(first_bytes, first_bytes + kSize);
  std::vector<size_t> starts;  // in the file's order, so the longest comes first
  std::vector<uint8_t> block;
  for (size_t from = held - std::min(count, held); from < held; from += kRecordsPerBlock) {
    const size_t records = std::min(kRecordsPerBlock, held - from);
    block.resize(records * kSize);
    if (!file.ReadAt(static_cast<int64_t>(from * kSize), block)) return 0;
    for (size_t index = 0; index < records; ++index) {
      if (std::equal(first.begin(), first.end(), block.begin() + index * kSize)) {
        starts.push_back(from + index);
      }
    }
  }
  for (size_t start : starts) {
    const size_t there = held - start;
    if (ForEachBlock(0, there, record, [&](const std::vector<uint8_t>& part, int64_t at) {
          return file.Holds(static_cast<int64_t>(start * kSize) + at, part);
        })) {
      return there;
    }
  }
  return 0;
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

void PurgeRecord::Append(size_t count, const RecordAt& record) {
  if (count == 0) return;
  file_.emplace(files_, path_, bank_info_, bank_shown_, "HordSort");
  old_length_ = file_->size_at_open() - file_->size_at_open() % AccountRecord::kSize;
  // A run stopped after it had put some or all of them here and before the bank was replaced
  // purges the same accounts again: those here already are not added twice.
  const size_t there = RecordsAlreadyAtEnd(
      *file_, static_cast<size_t>(old_length_ / AccountRecord::kSize), count, record);
  first_at_ = old_length_ - static_cast<int64_t>(there * AccountRecord::kSize);
  if (there == count) return;  // nothing to add, nor to cut back
  added_ = static_cast<int32_t>(count - there);
  ForEachBlock(there, count, record, [&](const std::vector<uint8_t>& block, int64_t at) {
    file_->WriteAt(old_length_ + at, block.data(), block.size());
    return true;
  });
  file_->Sync();
}

}  // namespace hord
