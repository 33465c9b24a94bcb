// Account records and data bank files as the sort tests build and read them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bank/account_record.h"

namespace hord::testing {

using Bytes = std::vector<uint8_t>;

// A live account: the empty record with a name, a password, a last-on date and balances.
inline AccountRecord Account(const std::string& name, const std::string& last_on = "240310",
                             int16_t time = 10, int32_t bytes = 0) {
  AccountRecord r = AccountRecord::Empty();
  r.SetName(name);
  r.SetPassword("SECRET");
  r.SetDateField(AccountRecord::Date::kLastOn, last_on);
  r.SetTimeBalance(time);
  r.SetByteBalance(bytes);
  return r;
}

inline Bytes BytesOf(const std::vector<AccountRecord>& records) {
  Bytes bytes;
  for (const AccountRecord& r : records)
    bytes.insert(bytes.end(), r.bytes().begin(), r.bytes().end());
  return bytes;
}

// The names of the whole records in a file's bytes, in file order.
inline std::vector<std::string> NamesIn(const Bytes& bytes) {
  std::vector<std::string> names;
  for (size_t at = 0; at + AccountRecord::kSize <= bytes.size(); at += AccountRecord::kSize) {
    AccountRecord r;
    std::copy_n(bytes.begin() + at, AccountRecord::kSize, r.bytes().begin());
    names.push_back(r.Name());
  }
  return names;
}

}  // namespace hord::testing
