// The records of the two older account data files that the conversion utility reads and
// writes, each described field by field below. Neither file has a header; both are plain
// sequences of these records.
//
// Integers are 16-bit signed, little-endian. A counted field is a length byte and its
// capacity in characters. These files come from elsewhere: a length byte above the capacity
// counts as the capacity, so nothing is ever read outside the field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bank/account_layout.h"
#include "platform/record_fields.h"

namespace hord {

// Vaultex 1.6, 69 bytes.
inline constexpr size_t kVaultexRecordSize = 69;
enum class VaultexField : uint8_t { kName, kTimeBalance };
inline constexpr std::array<RecordField, 2> kVaultexFields = {{
    {0, 26, FieldKind::kCounted, "Name"},
    {26, 2, FieldKind::kInt16, "TimeBalance"},
}};
// Not interpreted: never read, written as spaces.
inline constexpr std::array<ReservedBytes, 1> kVaultexReserved = {{{28, 41}}};
static_assert(CoversOnce(kVaultexRecordSize, kVaultexFields, kVaultexReserved));

// Hord 2.a, 62 bytes: the first 62 bytes of the Hord 2.2 record, the fields from Name to
// TimeUsed, with length bytes where Hord 2.2 has reserved ones: its password and dates are
// counted fields that start one byte earlier.
inline constexpr size_t kHord2aRecordSize = 62;
inline constexpr AccountField kLastHord2aField = AccountField::kTimeUsed;
inline constexpr std::array<RecordField, static_cast<size_t>(kLastHord2aField) + 1> kHord2aFields =
    [] {
      std::array<RecordField, static_cast<size_t>(kLastHord2aField) + 1> fields{};
      for (size_t i = 0; i < fields.size(); ++i) {
        RecordField f = kAccountFields[i];
        if (f.kind == FieldKind::kChars || f.kind == FieldKind::kDate) {
          f = {static_cast<uint16_t>(f.offset - 1), static_cast<uint16_t>(f.width + 1),
               FieldKind::kCounted, f.label};
        }
        fields[i] = f;
      }
      return fields;
    }();
static_assert(CoversOnce(kHord2aRecordSize, kHord2aFields, std::array<ReservedBytes, 0>{}));

constexpr const RecordField& FieldOf(VaultexField field) {
  return kVaultexFields[static_cast<size_t>(field)];
}
constexpr const RecordField& Hord2aFieldOf(AccountField field) {
  return kHord2aFields[static_cast<size_t>(field)];
}

class VaultexRecord {
 public:
  static constexpr size_t kSize = kVaultexRecordSize;
  static constexpr size_t kNameCapacity = FieldOf(VaultexField::kName).width - 1u;

  // Every byte a space, as the export starts each record.
  static VaultexRecord Blank();

  std::array<uint8_t, kSize>& bytes() { return bytes_; }
  const std::array<uint8_t, kSize>& bytes() const { return bytes_; }

  std::string Name() const;
  void SetName(std::string_view name);  // cut to 25; bytes past the length left as they were
  int16_t TimeBalance() const;
  void SetTimeBalance(int16_t value);

 private:
  std::array<uint8_t, kSize> bytes_{};
};

class Hord2aRecord {
 public:
  static constexpr size_t kSize = kHord2aRecordSize;
  static constexpr size_t kNameCapacity = Hord2aFieldOf(AccountField::kName).width - 1u;
  static constexpr size_t kPasswordCapacity = Hord2aFieldOf(AccountField::kPassword).width - 1u;
  static constexpr size_t kDateCapacity = Hord2aFieldOf(AccountField::kTimeStoredDate).width - 1u;

  static Hord2aRecord Blank();  // every byte a space

  std::array<uint8_t, kSize>& bytes() { return bytes_; }
  const std::array<uint8_t, kSize>& bytes() const { return bytes_; }

  // Each text is cut to its capacity when set; bytes past the length are left as they were.
  std::string Name() const;
  void SetName(std::string_view name);
  std::string Password() const;
  void SetPassword(std::string_view password);
  enum class Date { kTimeStored, kTimeUsed };
  std::string DateField(Date which) const;
  void SetDateField(Date which, std::string_view date);

  int16_t TimeBalance() const;
  void SetTimeBalance(int16_t value);
  int16_t TimeStored() const;
  void SetTimeStored(int16_t value);
  int16_t TimeUsed() const;
  void SetTimeUsed(int16_t value);

 private:
  std::array<uint8_t, kSize> bytes_{};
};

}  // namespace hord
