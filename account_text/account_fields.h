// Every field of an account record as the exports give it, in record order: the record number
// (from 1), whether the slot is deleted, the stored name length byte, the name, the password
// (only on request), the counters as the programs read them (a blank marker or a negative
// value as 0), each date as stored and as an ISO date, the charges and the novice flag, and
// the reserved bytes in hex.
//
// `VisitFields` hands each field to a format, which writes it where and how it likes:
//   format.Number(key, value)         a whole number
//   format.Text(key, cp437)           record bytes, to be shown as glyphs
//   format.Ascii(key, text, quoted)   text of our own making; `quoted` says whether JSON
//                                     takes it as a string (else a number or true/false)
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "account_text/byte_key_cache.h"
#include "account_text/record_text.h"
#include "bank/account_record.h"

namespace hord {

// What the fields need besides the record: the dates and reals already worked out.
class FieldTexts {
 public:
  explicit FieldTexts(DateReader& dates) : dates_(dates) {}
  const DateReader::Date& Date(std::string_view stored) { return dates_.Read(stored); }
  // The decimal of a packed real; valid until the next call.
  std::string_view Real(const PackedReal& value);

 private:
  DateReader& dates_;
  ByteKeyCache<std::string> reals_;
};

// The key of a date's ISO form: its own key and "_iso".
std::string_view IsoKeyOf(AccountField date);

// The reserved bytes in hex, so an export carries every byte of the record.
inline constexpr size_t kReservedHexLength = [] {
  size_t length = 0;
  for (const ReservedBytes& range : kAccountReserved) length += 2 * range.width;
  return length;
}();
std::array<char, kReservedHexLength> ReservedHex(const AccountRecord& record);

// `record` as the programs read it (see `AccountRecord::Normalise`).
template <class Format>
void VisitFields(Format& format, const AccountRecord& record, int32_t record_number,
                 bool with_passwords, FieldTexts& texts) {
  format.Number("record", record_number);
  format.Ascii("deleted", record.NameView() == "*" ? "true" : "false", false);
  for (AccountField field : kEveryAccountField) {
    const RecordField& f = FieldOf(field);
    switch (f.kind) {
      case FieldKind::kCounted:
        format.Number("name_length", record.bytes()[f.offset]);
        format.Text(f.key, record.Text(field));
        break;
      case FieldKind::kChars:
        if (field != AccountField::kPassword || with_passwords)
          format.Text(f.key, record.Text(field));
        break;
      case FieldKind::kDate: {
        const std::string_view stored = record.Text(field);
        format.Text(f.key, stored);
        const DateReader::Date& read = texts.Date(stored);
        format.Ascii(IsoKeyOf(field),
                     read.day == kInvalidDay ? std::string_view() : read.iso.view(), true);
        break;
      }
      case FieldKind::kPackedReal:
        format.Ascii(f.key, texts.Real(record.Packed(field)), false);
        break;
      default:
        format.Number(f.key, record.Number(field));
        break;
    }
  }
  std::array<char, kReservedHexLength> reserved = ReservedHex(record);
  format.Ascii("reserved", std::string_view(reserved.data(), reserved.size()), true);
}

}  // namespace hord
