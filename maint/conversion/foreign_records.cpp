#include "maint/conversion/foreign_records.h"

#include <algorithm>

namespace hord {
namespace {

constexpr size_t kVaultexTimeAt = 26;

constexpr size_t kNameAt = 0;
constexpr size_t kPasswordAt = 26;
constexpr size_t kTimeBalanceAt = 42;
constexpr size_t kTimeStoredDateAt = 44;
constexpr size_t kTimeStoredAt = 51;
constexpr size_t kTimeUsedDateAt = 53;
constexpr size_t kTimeUsedAt = 60;

std::string ReadCounted(const uint8_t* field, size_t capacity) {
  size_t length = std::min<size_t>(field[0], capacity);
  return std::string(reinterpret_cast<const char*>(field + 1), length);
}

void WriteCounted(uint8_t* field, size_t capacity, std::string_view text) {
  text = text.substr(0, capacity);
  field[0] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), field + 1);
}

int16_t Read16(const uint8_t* at) {
  return static_cast<int16_t>(static_cast<uint16_t>(at[0] | (at[1] << 8)));
}

void Write16(uint8_t* at, int16_t value) {
  uint16_t v = static_cast<uint16_t>(value);
  at[0] = static_cast<uint8_t>(v & 0xFF);
  at[1] = static_cast<uint8_t>(v >> 8);
}

size_t DateAt(Hord2aRecord::Date which) {
  return which == Hord2aRecord::Date::kTimeStored ? kTimeStoredDateAt : kTimeUsedDateAt;
}

}  // namespace

VaultexRecord VaultexRecord::Blank() {
  VaultexRecord r;
  r.bytes_.fill(' ');
  return r;
}

std::string VaultexRecord::Name() const { return ReadCounted(&bytes_[kNameAt], kNameCapacity); }

void VaultexRecord::SetName(std::string_view name) {
  WriteCounted(&bytes_[kNameAt], kNameCapacity, name);
}

int16_t VaultexRecord::TimeBalance() const { return Read16(&bytes_[kVaultexTimeAt]); }

void VaultexRecord::SetTimeBalance(int16_t value) { Write16(&bytes_[kVaultexTimeAt], value); }

Hord2aRecord Hord2aRecord::Blank() {
  Hord2aRecord r;
  r.bytes_.fill(' ');
  return r;
}

std::string Hord2aRecord::Name() const { return ReadCounted(&bytes_[kNameAt], kNameCapacity); }

void Hord2aRecord::SetName(std::string_view name) {
  WriteCounted(&bytes_[kNameAt], kNameCapacity, name);
}

std::string Hord2aRecord::Password() const {
  return ReadCounted(&bytes_[kPasswordAt], kPasswordCapacity);
}

void Hord2aRecord::SetPassword(std::string_view password) {
  WriteCounted(&bytes_[kPasswordAt], kPasswordCapacity, password);
}

std::string Hord2aRecord::DateField(Date which) const {
  return ReadCounted(&bytes_[DateAt(which)], kDateCapacity);
}

void Hord2aRecord::SetDateField(Date which, std::string_view date) {
  WriteCounted(&bytes_[DateAt(which)], kDateCapacity, date);
}

int16_t Hord2aRecord::TimeBalance() const { return Read16(&bytes_[kTimeBalanceAt]); }
void Hord2aRecord::SetTimeBalance(int16_t value) { Write16(&bytes_[kTimeBalanceAt], value); }
int16_t Hord2aRecord::TimeStored() const { return Read16(&bytes_[kTimeStoredAt]); }
void Hord2aRecord::SetTimeStored(int16_t value) { Write16(&bytes_[kTimeStoredAt], value); }
int16_t Hord2aRecord::TimeUsed() const { return Read16(&bytes_[kTimeUsedAt]); }
void Hord2aRecord::SetTimeUsed(int16_t value) { Write16(&bytes_[kTimeUsedAt], value); }

}  // namespace hord
