// The columns of an export (account_text/account_fields.h writes them), known by name: each
// stored field of the record by its key, and the derived columns, which only say what the
// record holds and are never written back.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "bank/account_layout.h"

namespace hord {

enum class ColumnKind : uint8_t {
  kField,       // a stored field: "name", "time_balance", "last_on_date"
  kRecord,      // "record": the record number, from 1
  kDeleted,     // "deleted": true for the empty record "*"
  kNameLength,  // "name_length": the stored length byte
  kIsoDate,     // "last_on_date_iso": the ISO form of the stored date `field`
  kReserved,    // "reserved": the reserved bytes in hex
};

struct ExportColumn {
  ColumnKind kind = ColumnKind::kField;
  AccountField field = AccountField::kName;  // kField and kIsoDate
  bool read_only() const { return kind != ColumnKind::kField; }
  bool operator==(const ExportColumn&) const = default;
};

// The column of an export's key, nothing for a key no export has.
std::optional<ExportColumn> ColumnNamed(std::string_view key);
// The key of a column, as the header row has it.
std::string_view KeyOf(const ExportColumn& column);
// How long the key is that `text` begins with (a to z, digits and "_"), as `FIELD OP VALUE`
// and `FIELD=VALUE` begin.
size_t KeyLength(std::string_view text);
// Every column in the order of an export's header (the password only when asked for).
std::vector<ExportColumn> ExportColumns(bool with_passwords);

}  // namespace hord
