/*
 * Lists an export's columns and translates between a column and its key. ExportColumns lays them
 * out in the order in which VisitFields hands over the values, so a change to one needs the same
 * change in the other. ColumnNamed searches that list by the keys KeyOf gives.
 */
#include "account_text/export_columns.h"

#include <string>

#include "account_text/account_fields.h"

namespace hord {

std::string_view KeyOf(const ExportColumn& column) {
  switch (column.kind) {
    case ColumnKind::kField:
      return FieldOf(column.field).key;
    case ColumnKind::kRecord:
      return "record";
    case ColumnKind::kDeleted:
      return "deleted";
    case ColumnKind::kNameLength:
      return "name_length";
    case ColumnKind::kIsoDate:
      return IsoKeyOf(column.field);
    case ColumnKind::kReserved:
      return "reserved";
  }
  return {};
}

std::vector<ExportColumn> ExportColumns(bool with_passwords) {
  std::vector<ExportColumn> columns = {{ColumnKind::kRecord}, {ColumnKind::kDeleted}};
  for (AccountField field : kEveryAccountField) {
    const FieldKind kind = FieldOf(field).kind;
    // The length goes before its text and the ISO form right after its date, as in VisitFields.
    if (kind == FieldKind::kCounted) columns.push_back({ColumnKind::kNameLength});
    if (field != AccountField::kPassword || with_passwords) {
      columns.push_back({ColumnKind::kField, field});
    }
    if (kind == FieldKind::kDate) columns.push_back({ColumnKind::kIsoDate, field});
  }
  columns.push_back({ColumnKind::kReserved});
  return columns;
}

size_t KeyLength(std::string_view text) {
  const auto is_key = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  };
  // Stops at the first other character, capitals included: time_balance>=10 gives 12, and text
  // that begins with no key gives 0.
  size_t length = 0;
  while (length < text.size() && is_key(text[length])) ++length;
  return length;
}

std::optional<ExportColumn> ColumnNamed(std::string_view key) {
  // Built once with the password column, so that key is known even when an export leaves it out.
  static const std::vector<ExportColumn> kEvery = ExportColumns(true);
  for (const ExportColumn& column : kEvery) {
    if (KeyOf(column) == key) return column;
  }
  return std::nullopt;
}

}  // namespace hord
