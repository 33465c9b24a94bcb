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

#include "bank/account_record.h"
#include "list/byte_key_cache.h"
#include "list/record_text.h"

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

// The reserved bytes in hex, so an export carries every byte of the record.
inline constexpr size_t kReservedHexLength = 46;
std::array<char, kReservedHexLength> ReservedHex(const AccountRecord& record);

// `record` as the programs read it (see `AccountRecord::Normalise`).
template <class Format>
void VisitFields(Format& format, const AccountRecord& record, int32_t record_number,
                 bool with_passwords, FieldTexts& texts) {
  using Date = AccountRecord::Date;
  auto date = [&](std::string_view key, std::string_view iso_key, Date which) {
    std::string_view stored = record.DateView(which);
    format.Text(key, stored);
    const DateReader::Date& read = texts.Date(stored);
    format.Ascii(iso_key, read.day == kInvalidDay ? std::string_view() : read.iso.view(), true);
  };
  const bool deleted = record.NameView() == "*";
  format.Number("record", record_number);
  format.Ascii("deleted", deleted ? "true" : "false", false);
  format.Number("name_length", record.bytes()[0]);
  format.Text("name", record.NameView());
  if (with_passwords) format.Text("password", record.Password());
  format.Number("time_balance", record.TimeBalance());
  date("time_stored_date", "time_stored_date_iso", Date::kTimeStored);
  format.Number("time_stored", record.TimeStored());
  date("time_used_date", "time_used_date_iso", Date::kTimeUsed);
  format.Number("time_used", record.TimeUsed());
  format.Number("byte_balance", record.ByteBalance());
  date("bytes_stored_date", "bytes_stored_date_iso", Date::kBytesStored);
  format.Number("bytes_stored", record.BytesStored());
  date("bytes_used_date", "bytes_used_date_iso", Date::kBytesUsed);
  format.Number("bytes_used", record.BytesUsed());
  date("last_on_date", "last_on_date_iso", Date::kLastOn);
  format.Number("time_charges", record.TimeCharges());
  format.Number("byte_charges", record.ByteCharges());
  format.Ascii("frac_time_charge", texts.Real(record.FracTimeCharge()), false);
  format.Ascii("frac_byte_charge", texts.Real(record.FracByteCharge()), false);
  format.Text("novice_mode",
              std::string_view(reinterpret_cast<const char*>(&record.bytes()[119]), 1));
  std::array<char, kReservedHexLength> reserved = ReservedHex(record);
  format.Ascii("reserved", std::string_view(reserved.data(), reserved.size()), true);
}

}  // namespace hord
