#include "list/account_fields.h"

#include <array>
#include <charconv>

namespace hord {
namespace {

using Date = AccountRecord::Date;

struct Column {
  std::string_view key;
  bool is_text;
};

// The columns in order; "password" is left out unless asked for.
constexpr std::array<Column, 27> kColumns = {{
    {"record", false},
    {"deleted", false},
    {"name_length", false},
    {"name", true},
    {"password", true},
    {"time_balance", false},
    {"time_stored_date", true},
    {"time_stored_date_iso", true},
    {"time_stored", false},
    {"time_used_date", true},
    {"time_used_date_iso", true},
    {"time_used", false},
    {"byte_balance", false},
    {"bytes_stored_date", true},
    {"bytes_stored_date_iso", true},
    {"bytes_stored", false},
    {"bytes_used_date", true},
    {"bytes_used_date_iso", true},
    {"bytes_used", false},
    {"last_on_date", true},
    {"last_on_date_iso", true},
    {"time_charges", false},
    {"byte_charges", false},
    {"frac_time_charge", false},
    {"frac_byte_charge", false},
    {"novice_mode", true},
    {"reserved", true},
}};

void SetNumber(std::string& out, int64_t value) {
  char text[24];
  auto result = std::to_chars(text, text + sizeof text, value);
  out.assign(text, result.ptr);
}

void SetText(std::string& out, std::string_view cp437) {
  out.clear();
  AppendRecordText(out, cp437);
}

// The reserved bytes, in hex, so an export carries every byte of the record.
void SetReserved(std::string& out, const AccountRecord& record) {
  static constexpr std::array<int, 7> kSingles = {26, 44, 53, 66, 75, 84, 120};
  static constexpr char kHex[] = "0123456789abcdef";
  out.clear();
  auto put = [&](int at) {
    uint8_t byte = record.bytes()[at];
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  };
  for (int at : kSingles) put(at);
  for (int at = 103; at < 119; ++at) put(at);
}

}  // namespace

AccountFields::AccountFields(bool with_passwords) : with_passwords_(with_passwords) {
  for (const Column& column : kColumns) {
    if (column.key == "password" && !with_passwords) continue;
    fields_.push_back({column.key, column.is_text, {}});
  }
}

const std::vector<ExportField>& AccountFields::Of(const AccountRecord& stored,
                                                  int32_t record_number, DateReader& dates) {
  AccountRecord record = stored;
  record.Normalise();
  auto field = fields_.begin();
  auto next = [&]() -> std::string& { return (field++)->value; };
  auto date = [&](Date which) {
    std::string text = record.DateField(which);
    SetText(next(), text);
    next() = dates.IsoDate(text);
  };
  SetNumber(next(), record_number);
  next() = record.NameView() == "*" ? "true" : "false";
  SetNumber(next(), record.bytes()[0]);
  SetText(next(), record.NameView());
  if (with_passwords_) SetText(next(), record.Password());
  SetNumber(next(), record.TimeBalance());
  date(Date::kTimeStored);
  SetNumber(next(), record.TimeStored());
  date(Date::kTimeUsed);
  SetNumber(next(), record.TimeUsed());
  SetNumber(next(), record.ByteBalance());
  date(Date::kBytesStored);
  SetNumber(next(), record.BytesStored());
  date(Date::kBytesUsed);
  SetNumber(next(), record.BytesUsed());
  date(Date::kLastOn);
  SetNumber(next(), record.TimeCharges());
  SetNumber(next(), record.ByteCharges());
  next() = RealText(record.FracTimeCharge());
  next() = RealText(record.FracByteCharge());
  SetText(next(), std::string_view(reinterpret_cast<const char*>(&record.bytes()[119]), 1));
  SetReserved(next(), record);
  return fields_;
}

}  // namespace hord
