// The accounts for spreadsheets, scripts and other board software: CSV (RFC 4180: a header
// row, CR LF line ends, fields quoted where they must be) and JSON Lines (one object per
// account). Both carry every field of `VisitFields`, in UTF-8.
#pragma once

#include "list/bank_scan.h"
#include "list/record_text.h"
#include "platform/text_sink.h"

namespace hord {

enum class ExportFormat { kCsv, kJson };

BankScan WriteExport(FileSystem& files, ExportFormat format, const std::string& bank,
                     bool with_passwords, DateReader& dates, TextSink& out);

}  // namespace hord
