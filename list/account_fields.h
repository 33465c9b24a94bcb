// Every field of an account record as the exports give it, in record order: the record number
// (from 1), whether the slot is deleted, the stored name length byte, the name, the password
// (only on request), the counters as the programs read them (a blank marker or a negative
// value as 0), each date as stored and as an ISO date, the charges and the novice flag.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bank/account_record.h"
#include "list/record_text.h"

namespace hord {

struct ExportField {
  std::string_view key;
  bool is_text = false;  // else a number or true/false, written bare
  std::string value;     // UTF-8
};

class AccountFields {
 public:
  explicit AccountFields(bool with_passwords);

  // The fields of one record; the values are refilled on every call.
  const std::vector<ExportField>& Of(const AccountRecord& stored, int32_t record_number,
                                     DateReader& dates);
  const std::vector<ExportField>& fields() const { return fields_; }

 private:
  bool with_passwords_;
  std::vector<ExportField> fields_;
};

}  // namespace hord
