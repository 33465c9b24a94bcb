#include "bank/account_changes.h"

namespace hord {
namespace {

// A text field quoted, so that spaces at its ends show.
std::string Shown(const AccountRecord& record, AccountField field) {
  const FieldKind kind = FieldOf(field).kind;
  std::string text = FieldText(record, field);
  if (IsCounter(kind) || kind == FieldKind::kPackedReal) return text;
  return QuotedName(text);
}

}  // namespace

std::vector<FieldChange> ChangedFields(const AccountRecord& before, const AccountRecord& after) {
  std::vector<FieldChange> changes;
  if (before == after) return changes;  // most accounts, in a diff of two banks
  for (AccountField field : kEveryAccountField) {
    if (SameField(before, after, field, Reading::kAsRead)) continue;
    changes.push_back({field, FieldOf(field).label, Shown(before, field), Shown(after, field),
                       field == AccountField::kPassword});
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

std::string QuotedName(std::string_view name) {
  std::string quoted;
  AppendQuotedName(quoted, name);
  return quoted;
}

// A `"` inside cannot end the name early, nor a `\` make one look escaped.
void AppendQuotedName(std::string& out, std::string_view name) {
  out += '"';
  size_t plain = 0;  // where the run of characters that need no escape began
  for (size_t at = 0; at < name.size(); ++at) {
    if (name[at] != '"' && name[at] != '\\') continue;
    out.append(name.substr(plain, at - plain));
    out += '\\';
    plain = at;
  }
  out.append(name.substr(plain));
  out += '"';
}

}  // namespace hord
