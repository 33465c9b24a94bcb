// The pager-friendly listing: one aligned line per account with its record number (from 1),
// name, balances, Last On date, charges and novice flag; deleted slots marked. Only the
// accounts `where` picks are listed.
#pragma once

#include "account_text/record_text.h"
#include "account_text/where_filter.h"
#include "list/bank_scan.h"
#include "platform/text_sink.h"

namespace hord {

BankScan WriteAccountTable(FileSystem& files, const std::string& bank, DateReader& dates,
                           TextSink& out, const WhereFilter& where = WhereFilter());

}  // namespace hord
