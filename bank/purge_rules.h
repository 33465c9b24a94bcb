// Which accounts a HordSort run drops: deleted ones (name exactly "*"), with /DAYS those idle
// longer than that many days (a blank or invalid last-on date counts as idle), and with /ZERO
// those with neither time nor bytes. The first rule that matches wins. An account of the keep
// list (/KEEP) that an age or zero rule would drop is kept. HordList's forecast counts by the
// same rules.
#pragma once

#include <cstdint>
#include <string_view>

#include "bank/dates.h"
#include "bank/keep_list.h"

namespace hord {

// What the rules are set to: /DAYS (0: no age purge), /ZERO and the keep list, if any (it
// must outlive the rules).
struct PurgeSettings {
  int16_t days = 0;
  bool zero = false;
  const KeepList* keep = nullptr;
};

// kKept: an account that an age or zero rule would drop and the keep list keeps.
enum class RecordFate { kSorted, kDeleted, kOld, kZero, kKept };

// The day number the age test reads from a six-character YYMMDD last-on date; `kInvalidDay`
// for a blank or invalid one.
int32_t AgeTestDayNumber(std::string_view date, const DateUnit& dates);

// What the rules look at in one account, taken once so that several settings can be tried on
// the same account without reading its date again.
struct PurgeFacts {
  bool deleted = false;               // name exactly "*"
  int32_t last_on_day = kInvalidDay;  // as `AgeTestDayNumber` reads it
  bool no_balances = false;           // neither time nor bytes
  bool kept = false;                  // on the keep list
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

  // The facts of one account, its name looked up in the keep list. Without /DAYS the date
  // decides nothing and is not read.
  PurgeFacts FactsOf(std::string_view name, std::string_view last_on_date, int32_t time_balance,
                     int32_t byte_balance) const;

  RecordFate Classify(std::string_view name, std::string_view last_on_date, int32_t time_balance,
                      int32_t byte_balance) const;
  RecordFate Classify(const PurgeFacts& facts) const;
  // What the rules alone say, the keep list left aside: why a kept account would have gone.
  RecordFate RuleFor(const PurgeFacts& facts) const;

  int32_t today() const { return today_; }

 private:
  bool IsRecentDay(int32_t day_number) const;

  PurgeSettings settings_;
  const DateUnit& dates_;
  int32_t today_;
  int32_t cut_off_;
};

}  // namespace hord
