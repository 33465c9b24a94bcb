// An account as a row of an export: CSV (RFC 4180: a header row, CR LF line ends, fields
// quoted where they must be) or JSON Lines (one object per account). Both carry every field of
// `VisitFields`, in UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "account_text/account_fields.h"
#include "bank/account_record.h"

namespace hord {

enum class ExportFormat { kCsv, kJson };

// The CSV header row: each field's key.
void AppendCsvHeader(std::string& out, bool with_passwords, FieldTexts& texts);
// `record` as it is given (normalise it first for the values as the programs read them).
void AppendExportRow(ExportFormat format, std::string& out, const AccountRecord& record,
                     int32_t number, bool with_passwords, FieldTexts& texts);

}  // namespace hord
