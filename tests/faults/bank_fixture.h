// Data banks of many distinct accounts, for runs long enough to be interrupted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bank/account_record.h"

namespace hord::testing {

// `count` accounts with distinct names in no order, every seventh one deleted.
inline std::vector<uint8_t> ManyAccounts(int count) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < count; ++i) {
    AccountRecord r = AccountRecord::Empty();
    if (i % 7 != 3) {
      int scrambled = (i * 7919) % 100000;
      r.SetName("CALLER" + std::to_string(scrambled) + " NUMBER" + std::to_string(i));
      r.SetTimeBalance(static_cast<int16_t>(i % 300));
      r.SetByteBalance(i * 13);
      r.SetDateField(AccountRecord::Date::kLastOn, "2612" + std::to_string(10 + i % 20));
    }
    bytes.insert(bytes.end(), r.bytes().begin(), r.bytes().end());
  }
  return bytes;
}

}  // namespace hord::testing
