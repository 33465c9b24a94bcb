#include "bank/account_changes.h"

#include <array>
#include <functional>

namespace hord {
namespace {

using Date = AccountRecord::Date;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

struct FieldReading {
  std::string_view label;
  std::function<std::string(const AccountRecord&)> text;
  bool secret = false;
};

FieldReading Number(std::string_view label, int32_t (*value)(const AccountRecord&)) {
  return {label, [value](const AccountRecord& r) { return std::to_string(value(r)); }};
}

FieldReading DateField(std::string_view label, Date which) {
  return {label, [which](const AccountRecord& r) { return Quoted(r.DateView(which)); }};
}

FieldReading Real(std::string_view label, PackedReal (AccountRecord::*value)() const) {
  return {label, [value](const AccountRecord& r) { return RealText((r.*value)()); }};
}

// Every field in record order, as text of its value.
const std::array<FieldReading, 18>& Fields() {
  static const std::array<FieldReading, 18> kFields = {{
      {"Name", [](const AccountRecord& r) { return Quoted(r.NameView()); }},
      {"Password", [](const AccountRecord& r) { return Quoted(r.Password()); }, true},
      Number("TimeBalance", [](const AccountRecord& r) -> int32_t { return r.TimeBalance(); }),
      DateField("TimeStoredDate", Date::kTimeStored),
      Number("TimeStored", [](const AccountRecord& r) -> int32_t { return r.TimeStored(); }),
      DateField("TimeUsedDate", Date::kTimeUsed),
      Number("TimeUsed", [](const AccountRecord& r) -> int32_t { return r.TimeUsed(); }),
      Number("ByteBalance", [](const AccountRecord& r) -> int32_t { return r.ByteBalance(); }),
      DateField("BytesStoredDate", Date::kBytesStored),
      Number("BytesStored", [](const AccountRecord& r) -> int32_t { return r.BytesStored(); }),
      DateField("BytesUsedDate", Date::kBytesUsed),
      Number("BytesUsed", [](const AccountRecord& r) -> int32_t { return r.BytesUsed(); }),
      DateField("LastOnDate", Date::kLastOn),
      Number("TimeCharges", [](const AccountRecord& r) -> int32_t { return r.TimeCharges(); }),
      Number("ByteCharges", [](const AccountRecord& r) -> int32_t { return r.ByteCharges(); }),
      Real("FracTimeCharge", &AccountRecord::FracTimeCharge),
      Real("FracByteCharge", &AccountRecord::FracByteCharge),
      {"NoviceMode",
       [](const AccountRecord& r) { return Quoted(std::string(1, char(r.NoviceMode()))); }},
  }};
  return kFields;
}

}  // namespace

std::vector<FieldChange> ChangedFields(const AccountRecord& before, const AccountRecord& after) {
  AccountRecord old_read = before;
  AccountRecord new_read = after;
  old_read.Normalise();
  new_read.Normalise();
  std::vector<FieldChange> changes;
  for (const FieldReading& field : Fields()) {
    std::string old_text = field.text(old_read);
    std::string new_text = field.text(new_read);
    if (old_text != new_text) {
      changes.push_back({field.label, std::move(old_text), std::move(new_text), field.secret});
    }
  }
  return changes;
}

std::string ChangeText(const FieldChange& change, bool with_passwords) {
  if (change.secret && !with_passwords) return "password changed";
  return std::string(change.label) + " " + change.before + " -> " + change.after;
}

std::string ChangeList(const std::vector<FieldChange>& changes, bool with_passwords) {
  std::string list;
  for (const FieldChange& change : changes) {
    if (!list.empty()) list += ", ";
    list += ChangeText(change, with_passwords);
  }
  return list;
}

std::string QuotedName(std::string_view name) { return Quoted(name); }

}  // namespace hord
