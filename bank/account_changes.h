// What differs between two versions of an account, field by field in record order, each field
// read as the programs read it (blank markers and negative counters as 0, a fractional charge
// as shown at three decimals), so tidying that changes no value is no change. The change log
// and HordList --diff both say changes this way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bank/account_record.h"

namespace hord {

struct FieldChange {
  AccountField field;
  std::string_view label;  // "TimeBalance"
  // The field's value as text, code page 437: a number in decimal, a text field quoted.
  std::string before;
  std::string after;
  bool secret = false;  // the password: its value is shown only on request
};

std::vector<FieldChange> ChangedFields(const AccountRecord& before, const AccountRecord& after);

// "TimeBalance 100 -> 600", a password "password changed" unless `with_passwords`.
std::string ChangeText(const FieldChange& change, bool with_passwords);
// The changes one after another, separated by ", ".
std::string ChangeList(const std::vector<FieldChange>& changes, bool with_passwords);

// A name as the change log and --diff quote it: "\"JOHN SMITH\"", a `"` or `\` inside escaped
// with `\` ("\"JOHN \\\"JJ\\\" SMITH\""), so the quotes always mark where it ends.
std::string QuotedName(std::string_view name);
// The same, appended to `out`.
void AppendQuotedName(std::string& out, std::string_view name);

}  // namespace hord
