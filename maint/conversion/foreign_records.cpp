/*
 * Gives typed access to the raw bytes of one older record. A getter or setter looks up its field's
 * offset and width in the header's tables, so a layout change is made there and not here; texts go
 * through one pair of counted-field helpers, numbers through the 16-bit load and store. A reader
 * fills bytes() whole and then calls getters, while a writer starts from Blank, calls the setters
 * and hands bytes() on.
 */
#include "maint/conversion/foreign_records.h"

#include <algorithm>

#include "platform/record_fields.h"

namespace hord {
namespace {

// A counted field of a record's bytes, read and written within its capacity.
std::string ReadCounted(const uint8_t* bytes, const RecordField& f) {
  // A field's width includes its length byte, so the capacity is one less: the 26 bytes of the
  // Vaultex name hold 25 characters.
  return std::string(LoadCounted(bytes + f.offset, f.width - 1u));
}
void WriteCounted(uint8_t* bytes, const RecordField& f, std::string_view text) {
  StoreCounted(bytes + f.offset, f.width - 1u, text);
}

const RecordField& DateOf(Hord2aRecord::Date which) {
  return Hord2aFieldOf(which == Hord2aRecord::Date::kTimeStored ? AccountField::kTimeStoredDate
                                                                : AccountField::kTimeUsedDate);
}

}  // namespace

VaultexRecord VaultexRecord::Blank() {
  VaultexRecord r;
  // The spaces stay wherever no setter writes: in the 41 reserved bytes, and after a short name. A
  // name of 3 characters leaves 22 of them.
  r.bytes_.fill(' ');
  return r;
}

std::string VaultexRecord::Name() const {
  return ReadCounted(bytes_.data(), FieldOf(VaultexField::kName));
}

void VaultexRecord::SetName(std::string_view name) {
  WriteCounted(bytes_.data(), FieldOf(VaultexField::kName), name);
}

int16_t VaultexRecord::TimeBalance() const {
  return Load16(&bytes_[FieldOf(VaultexField::kTimeBalance).offset]);
}

void VaultexRecord::SetTimeBalance(int16_t value) {
  Store16(&bytes_[FieldOf(VaultexField::kTimeBalance).offset], value);
}

Hord2aRecord Hord2aRecord::Blank() {
  Hord2aRecord r;
  // The numbers must all be set afterwards, because two spaces read as a 16-bit number give 8224,
  // not 0.
  r.bytes_.fill(' ');
  return r;
}

std::string Hord2aRecord::Name() const {
  return ReadCounted(bytes_.data(), Hord2aFieldOf(AccountField::kName));
}

void Hord2aRecord::SetName(std::string_view name) {
  WriteCounted(bytes_.data(), Hord2aFieldOf(AccountField::kName), name);
}

std::string Hord2aRecord::Password() const {
  return ReadCounted(bytes_.data(), Hord2aFieldOf(AccountField::kPassword));
}

void Hord2aRecord::SetPassword(std::string_view password) {
  WriteCounted(bytes_.data(), Hord2aFieldOf(AccountField::kPassword), password);
}

std::string Hord2aRecord::DateField(Date which) const {
  return ReadCounted(bytes_.data(), DateOf(which));
}

void Hord2aRecord::SetDateField(Date which, std::string_view date) {
  WriteCounted(bytes_.data(), DateOf(which), date);
}

int16_t Hord2aRecord::TimeBalance() const {
  return Load16(&bytes_[Hord2aFieldOf(AccountField::kTimeBalance).offset]);
}
void Hord2aRecord::SetTimeBalance(int16_t value) {
  Store16(&bytes_[Hord2aFieldOf(AccountField::kTimeBalance).offset], value);
}
int16_t Hord2aRecord::TimeStored() const {
  return Load16(&bytes_[Hord2aFieldOf(AccountField::kTimeStored).offset]);
}
void Hord2aRecord::SetTimeStored(int16_t value) {
  Store16(&bytes_[Hord2aFieldOf(AccountField::kTimeStored).offset], value);
}
int16_t Hord2aRecord::TimeUsed() const {
  return Load16(&bytes_[Hord2aFieldOf(AccountField::kTimeUsed).offset]);
}
void Hord2aRecord::SetTimeUsed(int16_t value) {
  Store16(&bytes_[Hord2aFieldOf(AccountField::kTimeUsed).offset], value);
}

}  // namespace hord
