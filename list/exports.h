// The accounts for spreadsheets, scripts and other board software: every account of the bank
// `where` picks as a row of account_text/export_rows.h, the CSV after its header row.
#pragma once

#include "account_text/export_rows.h"
#include "account_text/record_text.h"
#include "account_text/where_filter.h"
#include "list/bank_scan.h"
#include "platform/text_sink.h"

namespace hord {

BankScan WriteExport(FileSystem& files, ExportFormat format, const std::string& bank,
                     bool with_passwords, DateReader& dates, TextSink& out,
                     const WhereFilter& where = WhereFilter());

}  // namespace hord
