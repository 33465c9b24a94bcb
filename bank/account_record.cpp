#include "bank/account_record.h"

#include <algorithm>

namespace hord {

AccountRecord AccountRecord::Empty() {
  AccountRecord r;
  r.bytes_.fill(' ');
  r.bytes_[kNameAt] = 1;
  r.bytes_[kNameAt + 1] = '*';
  r.SetTimeBalance(0);
  r.SetTimeStored(0);
  r.SetTimeUsed(0);
  r.SetByteBalance(0);
  r.SetBytesStored(0);
  r.SetBytesUsed(0);
  r.SetTimeCharges(0);
  r.SetByteCharges(0);
  r.SetFracTimeCharge(PackedReal{});
  r.SetFracByteCharge(PackedReal{});
  r.SetNoviceMode('Y');
  return r;
}

std::string AccountRecord::Name() const { return std::string(NameView()); }

void AccountRecord::SetName(std::string_view name) {
  StoreCounted(&bytes_[kNameAt], kNameCapacity, name);
}

std::string AccountRecord::Password() const {
  return std::string(reinterpret_cast<const char*>(&bytes_[kPasswordAt]), kPasswordLength);
}

void AccountRecord::SetPassword(std::string_view text) {
  for (size_t i = 0; i < kPasswordLength; ++i) {
    bytes_[kPasswordAt + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
  }
}

std::string AccountRecord::DateField(Date which) const { return std::string(DateView(which)); }

void AccountRecord::SetDateField(Date which, std::string_view text) {
  size_t at = DateOffset(which);
  for (size_t i = 0; i < kDateLength; ++i) {
    bytes_[at + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
  }
}

void AccountRecord::Normalise() {
  static constexpr size_t kSignedCounters[] = {kTimeBalanceAt, kTimeStoredAt, kTimeUsedAt,
                                               kBytesStoredAt, kBytesUsedAt};
  for (size_t at : kSignedCounters) {
    int16_t value = Get16(at);
    if (value == kBlank16 || value < 0) Set16(at, 0);
  }
  if (ByteBalance() == kBlank32 || ByteBalance() < 0) SetByteBalance(0);
  if (TimeCharges() == static_cast<uint16_t>(kBlank16)) SetTimeCharges(0);
  if (ByteCharges() == static_cast<uint16_t>(kBlank16)) SetByteCharges(0);
}

PackedReal AccountRecord::GetPacked(size_t at) const {
  PackedReal p;
  std::copy_n(&bytes_[at], p.bytes.size(), p.bytes.begin());
  return p;
}

void AccountRecord::SetPacked(size_t at, const PackedReal& v) {
  std::copy(v.bytes.begin(), v.bytes.end(), &bytes_[at]);
}

}  // namespace hord
