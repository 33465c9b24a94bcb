// Which accounts a run drops: deleted ones (name exactly "*"), with /DAYS those idle longer
// than that many days (a blank or invalid last-on date counts as idle), and with /ZERO those
// with neither time nor bytes. The first rule that matches wins.
#pragma once

#include <cstdint>
#include <string_view>

#include "sort/dates.h"
#include "sort/sort_switches.h"

namespace hord {

enum class RecordFate { kSorted, kDeleted, kOld, kZero };

class PurgeRules {
 public:
  // The age cut-off is today's day number less /DAYS, taken now, once for the whole run.
  PurgeRules(const SortSettings& settings, const DateUnit& dates);

  // The age test on a six-character YYMMDD date: true without /DAYS, and for a valid date on
  // or after the cut-off (so one exactly /DAYS days back survives, and a future one too).
  bool IsRecent(std::string_view date) const;

  RecordFate Classify(std::string_view name, std::string_view last_on_date, int32_t time_balance,
                      int32_t byte_balance) const;

 private:
  const SortSettings& settings_;
  const DateUnit& dates_;
  int32_t cut_off_;
};

}  // namespace hord
