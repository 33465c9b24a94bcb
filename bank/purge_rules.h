// Which accounts a HordSort run drops: deleted ones (name exactly "*"), with /DAYS those idle
// longer than that many days (a blank or invalid last-on date counts as idle), and with /ZERO
// those with neither time nor bytes. The first rule that matches wins. HordList's forecast
// counts by the same rules.
#pragma once

#include <cstdint>
#include <string_view>

#include "bank/dates.h"

namespace hord {

// What the rules are set to: /DAYS (0: no age purge) and /ZERO.
struct PurgeSettings {
  int16_t days = 0;
  bool zero = false;
};

enum class RecordFate { kSorted, kDeleted, kOld, kZero };

// The day number the age test reads from a six-character YYMMDD last-on date; `kInvalidDay`
// for a blank or invalid one.
int32_t AgeTestDayNumber(std::string_view date, const DateUnit& dates);

// What the rules look at in one account, taken once so that several settings can be tried on
// the same account without reading its date again.
struct PurgeFacts {
  bool deleted = false;               // name exactly "*"
  int32_t last_on_day = kInvalidDay;  // as `AgeTestDayNumber` reads it
  bool no_balances = false;           // neither time nor bytes
};

PurgeFacts FactsOf(std::string_view name, std::string_view last_on_date, int32_t time_balance,
                   int32_t byte_balance, const DateUnit& dates);
// The same with the date already read by `AgeTestDayNumber`.
PurgeFacts FactsOf(std::string_view name, int32_t last_on_day, int32_t time_balance,
                   int32_t byte_balance);

class PurgeRules {
 public:
  // Today and the age cut-off (today's day number less /DAYS) are taken now, once for the
  // whole run.
  PurgeRules(const PurgeSettings& settings, const DateUnit& dates);

  // The age test on a six-character YYMMDD date: true without /DAYS, and for a valid date on
  // or after the cut-off (so one exactly /DAYS days back survives, and a future one too).
  bool IsRecent(std::string_view date) const;

  RecordFate Classify(std::string_view name, std::string_view last_on_date, int32_t time_balance,
                      int32_t byte_balance) const;
  RecordFate Classify(const PurgeFacts& facts) const;

  int32_t today() const { return today_; }

 private:
  bool IsRecentDay(int32_t day_number) const;

  PurgeSettings settings_;
  const DateUnit& dates_;
  int32_t today_;
  int32_t cut_off_;
};

}  // namespace hord
