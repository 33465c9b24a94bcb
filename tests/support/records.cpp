/*
 * Builds account records from an empty one through their setters, singly or as a repeatable series
 * that depends only on the index, and takes the names back out of raw bytes.
 */
#include "tests/support/records.h"

namespace hord::testing {

AccountRecord Account(const std::string& name, int16_t time, int32_t bytes) {
  AccountRecord r = AccountRecord::Empty();
  r.SetName(name);
  r.SetTimeBalance(time);
  r.SetByteBalance(bytes);
  return r;
}

AccountRecord LiveAccount(const std::string& name, const std::string& last_on, int16_t time,
                          int32_t bytes) {
  AccountRecord r = Account(name, time, bytes);
  r.SetPassword("SECRET");
  r.SetDateField(AccountRecord::Date::kLastOn, last_on);
  return r;
}

std::vector<AccountRecord> ManyAccounts(int count) {
  std::vector<AccountRecord> records;
  for (int i = 0; i < count; ++i) {
    if (i % 7 == 3) {
      records.push_back(AccountRecord::Empty());
      continue;
    }
    // 7919 shares no factor with 100000, so neighbours land far apart: 1 gives 7919 and 13 gives
    // 2947. The index in the name keeps names distinct even past 100000.
    int scrambled = (i * 7919) % 100000;
    AccountRecord r = Account("CALLER" + std::to_string(scrambled) + " NUMBER" + std::to_string(i),
                              static_cast<int16_t>(i % 300), i * 13);
    // The day runs from 10 to 29, so it has two digits and is valid in December.
    r.SetDateField(AccountRecord::Date::kLastOn, "2612" + std::to_string(10 + i % 20));
    records.push_back(r);
  }
  return records;
}

std::vector<std::string> NamesIn(const Bytes& bytes) {
  std::vector<std::string> names;
  for (const AccountRecord& r : RecordsIn<AccountRecord>(bytes)) names.push_back(r.Name());
  return names;
}

}  // namespace hord::testing
