// Account data banks for the tests of the summary rebuild.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bank/account_record.h"
#include "tests/support/temp_dir.h"

namespace hord::testing {

struct Balances {
  int16_t time;
  int32_t bytes;
};

// One account per entry; a name of "*" makes a deleted record.
inline void WriteBank(const std::string& path, const std::vector<Balances>& accounts,
                      int deleted_records = 0) {
  std::vector<uint8_t> bytes;
  int number = 0;
  for (const Balances& b : accounts) {
    AccountRecord r = AccountRecord::Empty();
    r.SetName("CALLER " + std::to_string(++number));
    r.SetTimeBalance(b.time);
    r.SetByteBalance(b.bytes);
    bytes.insert(bytes.end(), r.bytes().begin(), r.bytes().end());
  }
  for (int i = 0; i < deleted_records; ++i) {
    AccountRecord r = AccountRecord::Empty();
    bytes.insert(bytes.end(), r.bytes().begin(), r.bytes().end());
  }
  WriteBytes(path, bytes);
}

}  // namespace hord::testing
