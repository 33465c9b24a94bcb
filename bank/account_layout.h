// The 121-byte record of the account data bank, exactly as the door writes it: every field
// once, in record order. The record's accessors, the data bank's comparisons, the account
// editor, HordList's exports and its check all read their offsets and names from here.
//
// Integers are little-endian, signed unless marked. Character fields are space-padded and have
// no length byte; the byte in front of the password and of the first five dates is reserved,
// not a length. Reserved bytes are never read or changed on their own: a record read and
// written back keeps them as they were.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/record_fields.h"

namespace hord {

// The fields, in record order; each indexes `kAccountFields`.
enum class AccountField : uint8_t {
  kName,
  kPassword,
  kTimeBalance,
  kTimeStoredDate,
  kTimeStored,
  kTimeUsedDate,
  kTimeUsed,
  kByteBalance,
  kBytesStoredDate,
  kBytesStored,
  kBytesUsedDate,
  kBytesUsed,
  kLastOnDate,
  kTimeCharges,
  kByteCharges,
  kFracTimeCharge,
  kFracByteCharge,
  kNoviceMode,
};

inline constexpr size_t kAccountRecordSize = 121;

inline constexpr std::array<RecordField, 18> kAccountFields = {{
    {0, 26, FieldKind::kCounted, "Name", "name"},
    {27, 15, FieldKind::kChars, "Password", "password"},
    {42, 2, FieldKind::kInt16, "TimeBalance", "time_balance"},
    {45, 6, FieldKind::kDate, "TimeStoredDate", "time_stored_date"},
    {51, 2, FieldKind::kInt16, "TimeStored", "time_stored"},
    {54, 6, FieldKind::kDate, "TimeUsedDate", "time_used_date"},
    {60, 2, FieldKind::kInt16, "TimeUsed", "time_used"},
    {62, 4, FieldKind::kInt32, "ByteBalance", "byte_balance"},
    {67, 6, FieldKind::kDate, "BytesStoredDate", "bytes_stored_date"},
    {73, 2, FieldKind::kInt16, "BytesStored", "bytes_stored"},
    {76, 6, FieldKind::kDate, "BytesUsedDate", "bytes_used_date"},
    {82, 2, FieldKind::kInt16, "BytesUsed", "bytes_used"},
    {85, 6, FieldKind::kDate, "LastOnDate", "last_on_date"},
    {91, 2, FieldKind::kUInt16, "TimeCharges", "time_charges"},
    {93, 2, FieldKind::kUInt16, "ByteCharges", "byte_charges"},
    {95, 4, FieldKind::kPackedReal, "FracTimeCharge", "frac_time_charge"},
    {99, 4, FieldKind::kPackedReal, "FracByteCharge", "frac_byte_charge"},
    {119, 1, FieldKind::kChars, "NoviceMode", "novice_mode"},
}};

// The reserved bytes in the order the exports carry them: the single ones, then the 16
// together.
inline constexpr std::array<ReservedBytes, 8> kAccountReserved = {
    {{26, 1}, {44, 1}, {53, 1}, {66, 1}, {75, 1}, {84, 1}, {120, 1}, {103, 16}}};

static_assert(CoversOnce(kAccountRecordSize, kAccountFields, kAccountReserved));

constexpr const RecordField& FieldOf(AccountField field) {
  return kAccountFields[static_cast<size_t>(field)];
}

// Every field, for loops over the record.
inline constexpr std::array<AccountField, kAccountFields.size()> kEveryAccountField = [] {
  std::array<AccountField, kAccountFields.size()> every{};
  for (size_t i = 0; i < every.size(); ++i) every[i] = static_cast<AccountField>(i);
  return every;
}();

// The counters: the whole numbers, which the blank-marker rule applies to.
constexpr bool IsCounter(FieldKind kind) {
  return kind == FieldKind::kInt16 || kind == FieldKind::kUInt16 || kind == FieldKind::kInt32;
}

// The values the account editor takes for a counter, both bounds included.
struct CounterRange {
  int32_t minimum = 0;
  int32_t maximum = 0;
};
constexpr CounterRange EditorRange(AccountField counter) {
  switch (counter) {
    case AccountField::kByteBalance:
      return {0, 999'999'999};
    case AccountField::kTimeCharges:
    case AccountField::kByteCharges:
      return {0, 65'500};
    default:
      return {0, 32'000};
  }
}

// The characters a text field holds at most: a counted one its capacity, the others their
// width.
constexpr size_t TextCapacity(AccountField field) {
  const RecordField& f = FieldOf(field);
  return f.kind == FieldKind::kCounted ? f.width - 1u : f.width;
}

}  // namespace hord
