// What HordSort would purge from this bank with /DAYS at 30, 90, 180, 365 and 730 days, each
// with and without /ZERO, and /ZERO alone, counted by HordSort's own purge rules; then a bar
// chart of the live accounts by the month of their Last On date, newest first, with a line
// where each /DAYS cut-off falls, so the sysop sees which value keeps the callers who still
// call.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "account_text/where_filter.h"
#include "bank/dates.h"
#include "bank/keep_list.h"
#include "list/bank_scan.h"
#include "platform/text_sink.h"

namespace hord {

inline constexpr std::array<int16_t, 5> kForecastDays = {30, 90, 180, 365, 730};

struct PurgeCounts {
  int32_t deleted = 0;
  int32_t old = 0;
  int32_t zero = 0;
  int32_t kept = 0;
  bool operator==(const PurgeCounts&) const = default;
};

// The counts HordSort would report with these switches (and /KEEP with this list), of the
// accounts `where` picks.
PurgeCounts CountPurge(FileSystem& files, const std::string& bank, const DateUnit& dates,
                       int16_t days, bool zero, const KeepList& keep = KeepList(),
                       const WhereFilter& where = WhereFilter());

// The table and the chart; with a keep list (--keep), its accounts are counted as HordSort's
// /KEEP keeps them. Of the accounts `where` picks, and the deleted slots only when it picks them.
BankScan WriteForecast(FileSystem& files, const std::string& bank, const DateUnit& dates,
                       const KeepList& keep, TextSink& out,
                       const WhereFilter& where = WhereFilter());

}  // namespace hord
