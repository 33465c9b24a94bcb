#include "maint/conversion/foreign_records.h"

#include <algorithm>

#include "platform/record_fields.h"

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
  return std::string(LoadCounted(field, capacity));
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
  StoreCounted(&bytes_[kNameAt], kNameCapacity, name);
}

int16_t VaultexRecord::TimeBalance() const { return Load16(&bytes_[kVaultexTimeAt]); }

void VaultexRecord::SetTimeBalance(int16_t value) { Store16(&bytes_[kVaultexTimeAt], value); }

Hord2aRecord Hord2aRecord::Blank() {
  Hord2aRecord r;
  r.bytes_.fill(' ');
  return r;
}

std::string Hord2aRecord::Name() const { return ReadCounted(&bytes_[kNameAt], kNameCapacity); }

void Hord2aRecord::SetName(std::string_view name) {
  StoreCounted(&bytes_[kNameAt], kNameCapacity, name);
}

std::string Hord2aRecord::Password() const {
  return ReadCounted(&bytes_[kPasswordAt], kPasswordCapacity);
}

void Hord2aRecord::SetPassword(std::string_view password) {
  StoreCounted(&bytes_[kPasswordAt], kPasswordCapacity, password);
}

std::string Hord2aRecord::DateField(Date which) const {
  return ReadCounted(&bytes_[DateAt(which)], kDateCapacity);
}

void Hord2aRecord::SetDateField(Date which, std::string_view date) {
  StoreCounted(&bytes_[DateAt(which)], kDateCapacity, date);
}

int16_t Hord2aRecord::TimeBalance() const { return Load16(&bytes_[kTimeBalanceAt]); }
void Hord2aRecord::SetTimeBalance(int16_t value) { Store16(&bytes_[kTimeBalanceAt], value); }
int16_t Hord2aRecord::TimeStored() const { return Load16(&bytes_[kTimeStoredAt]); }
void Hord2aRecord::SetTimeStored(int16_t value) { Store16(&bytes_[kTimeStoredAt], value); }
int16_t Hord2aRecord::TimeUsed() const { return Load16(&bytes_[kTimeUsedAt]); }
void Hord2aRecord::SetTimeUsed(int16_t value) { Store16(&bytes_[kTimeUsedAt], value); }

}  // namespace hord
