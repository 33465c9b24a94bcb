/*
 * Keeps the bank's bytes in memory and copies single records out by index, either as stored or as
 * `DataBank::AsShown` gives them.
 */
#include "sort/bank_image.h"

#include <algorithm>

#include "bank/data_bank.h"

namespace hord {

BankImage::BankImage(std::vector<uint8_t> bytes, const FileName& name) : bytes_(std::move(bytes)) {
  const int64_t records = static_cast<int64_t>(bytes_.size() / AccountRecord::kSize);
  // Checked in 64 bits, before the count is narrowed to the 32-bit index.
  if (records > DataBank::kMaxRecords) throw BankTooLarge(name, records);
  records_ = static_cast<int32_t>(records);
}

// The index is not checked: it must lie from 0 to `LastIndex()`.
AccountRecord BankImage::Stored(int32_t index) const {
  AccountRecord record;
  std::copy_n(bytes_.begin() + static_cast<size_t>(index) * AccountRecord::kSize,
              AccountRecord::kSize, record.bytes().begin());
  return record;
}

AccountRecord BankImage::Read(int32_t index) const { return DataBank::AsShown(Stored(index)); }

}  // namespace hord
