// Records as the tests build, write and read them: accounts with the fields a test sets, and
// files of whole records of any record class.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "bank/account_record.h"
#include "tests/support/temp_dir.h"

namespace hord::testing {

using Bytes = std::vector<uint8_t>;

// The empty record with a name and balances.
AccountRecord Account(const std::string& name, int16_t time = 0, int32_t bytes = 0);
// An account that has called: a password and a last-on date (YYMMDD) besides.
AccountRecord LiveAccount(const std::string& name, const std::string& last_on = "240310",
                          int16_t time = 10, int32_t bytes = 0);
// `count` accounts with distinct names in no order, every seventh one deleted: data banks for
// runs long enough to be interrupted.
std::vector<AccountRecord> ManyAccounts(int count);

// Records of one class, one after the other; empty braces are taken as no accounts.
template <typename Record = AccountRecord>
Bytes BytesOf(const std::vector<Record>& records) {
  Bytes bytes;
  for (const Record& r : records) bytes.insert(bytes.end(), r.bytes().begin(), r.bytes().end());
  return bytes;
}
template <typename Record>
Bytes BytesOf(std::initializer_list<Record> records) {
  return BytesOf(std::vector<Record>(records));
}

template <typename Record = AccountRecord>
void WriteRecords(const std::string& path, const std::vector<Record>& records) {
  WriteBytes(path, BytesOf(records));
}
template <typename Record>
void WriteRecords(const std::string& path, std::initializer_list<Record> records) {
  WriteBytes(path, BytesOf(records));
}

// The whole records in `bytes`; a part record at the end is left out.
template <typename Record>
std::vector<Record> RecordsIn(const Bytes& bytes) {
  std::vector<Record> records(bytes.size() / Record::kSize);
  for (size_t i = 0; i < records.size(); ++i) {
    std::copy_n(bytes.begin() + i * Record::kSize, Record::kSize, records[i].bytes().begin());
  }
  return records;
}

template <typename Record>
std::vector<Record> ReadRecords(const std::string& path) {
  return RecordsIn<Record>(ReadBytes(path));
}

// The names of the whole accounts in a data bank's bytes, in file order.
std::vector<std::string> NamesIn(const Bytes& bytes);

}  // namespace hord::testing
