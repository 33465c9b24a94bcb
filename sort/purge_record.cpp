#include "sort/purge_record.h"

#include <utility>

namespace hord {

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

void PurgeRecord::Append(const std::vector<uint8_t>& records) {
  if (records.empty()) return;
  file_.emplace(files_, path_, bank_info_, bank_shown_, "HordSort");
  old_length_ = file_->size_at_open() - file_->size_at_open() % AccountRecord::kSize;
  // A run stopped after it had put them here and before the bank was replaced purges the
  // same accounts again: they are here once already.
  if (file_->EndsWith(old_length_, records)) {
    old_length_ -= static_cast<int64_t>(records.size());  // where they are; nothing to cut back
    return;
  }
  added_ = static_cast<int32_t>(records.size() / AccountRecord::kSize);
  file_->WriteAt(old_length_, records.data(), records.size());
  file_->Sync();
}

}  // namespace hord
