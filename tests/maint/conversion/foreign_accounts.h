// Accounts of the two older record classes the conversions read and write.
#pragma once

#include <cstdint>
#include <string>

#include "maint/conversion/foreign_records.h"

namespace hord::testing {

inline VaultexRecord Vaultex(const std::string& name, int16_t time) {
  VaultexRecord r = VaultexRecord::Blank();
  r.SetName(name);
  r.SetTimeBalance(time);
  return r;
}

// With stored and used times on dates of their own, so a conversion that drops them shows.
inline Hord2aRecord Hord2a(const std::string& name, const std::string& password, int16_t time) {
  Hord2aRecord r = Hord2aRecord::Blank();
  r.SetName(name);
  r.SetPassword(password);
  r.SetTimeBalance(time);
  r.SetDateField(Hord2aRecord::Date::kTimeStored, "910101");
  r.SetTimeStored(12);
  r.SetDateField(Hord2aRecord::Date::kTimeUsed, "910102");
  r.SetTimeUsed(7);
  return r;
}

}  // namespace hord::testing
