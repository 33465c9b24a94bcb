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

void PurgeRecord::Append(size_t count, const RecordAt& record) {
  if (count == 0) return;
  file_.emplace(files_, path_, bank_info_, bank_shown_, "HordSort");
  old_length_ = file_->size_at_open() - file_->size_at_open() % AccountRecord::kSize;
  // A run stopped after it had put them here and before the bank was replaced purges the
  // same accounts again: they are here once already.
  const int64_t there = old_length_ - static_cast<int64_t>(count * AccountRecord::kSize);
  if (there >= 0 && ForEachBlock(count, record, [&](const std::vector<uint8_t>& block, int64_t at) {
        return file_->Holds(there + at, block);
      })) {
    old_length_ = there;  // where they are; nothing to cut back
    return;
  }
  added_ = static_cast<int32_t>(count);
  ForEachBlock(count, record, [&](const std::vector<uint8_t>& block, int64_t at) {
    file_->WriteAt(old_length_ + at, block.data(), block.size());
    return true;
  });
  file_->Sync();
}

}  // namespace hord
