/*
 * Builds account, Vaultex and Hord 2a records for the tests, starting from an empty or blank
 * record and setting the few fields a caller names.
 */
#include "tests/maint/record_files.h"

namespace hord::testing {

AccountRecord Account(const std::string& name, int16_t time, int32_t bytes) {
  AccountRecord r = AccountRecord::Empty();
  r.SetName(name);
  r.SetTimeBalance(time);
  r.SetByteBalance(bytes);
  return r;
}

VaultexRecord Vaultex(const std::string& name, int16_t time) {
  VaultexRecord r = VaultexRecord::Blank();
  r.SetName(name);
  r.SetTimeBalance(time);
  return r;
}

Hord2aRecord Hord2a(const std::string& name, const std::string& password, int16_t time) {
  Hord2aRecord r = Hord2aRecord::Blank();
  r.SetName(name);
  r.SetPassword(password);
  r.SetTimeBalance(time);
  // Fixed dates and times, so that two records differ only in what the caller passed.
  r.SetDateField(Hord2aRecord::Date::kTimeStored, "910101");
  r.SetTimeStored(12);
  r.SetDateField(Hord2aRecord::Date::kTimeUsed, "910102");
  r.SetTimeUsed(7);
  return r;
}

}  // namespace hord::testing
