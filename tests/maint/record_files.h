// Record files for the screen tests: data banks, foreign files and tables written and read whole.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "bank/account_record.h"
#include "maint/conversion/foreign_records.h"
#include "tests/support/temp_dir.h"

namespace hord::testing {

AccountRecord Account(const std::string& name, int16_t time = 0, int32_t bytes = 0);
VaultexRecord Vaultex(const std::string& name, int16_t time);
Hord2aRecord Hord2a(const std::string& name, const std::string& password, int16_t time);

// Records of any of the record classes, one after the other.
template <typename Record>
void WriteRecords(const std::string& path, const std::vector<Record>& records) {
  std::vector<uint8_t> bytes;
  for (const Record& r : records) bytes.insert(bytes.end(), r.bytes().begin(), r.bytes().end());
  WriteBytes(path, bytes);
}

template <typename Record>
std::vector<Record> ReadRecords(const std::string& path) {
  std::vector<uint8_t> bytes = ReadBytes(path);
  std::vector<Record> records(bytes.size() / Record::kSize);
  for (size_t i = 0; i < records.size(); ++i) {
    std::copy_n(bytes.begin() + i * Record::kSize, Record::kSize, records[i].bytes().begin());
  }
  return records;
}

}  // namespace hord::testing
