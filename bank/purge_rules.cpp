/*
 * Boils an account's name, last-on date and balances down to a few facts, then judges those facts
 * to give the record's fate. The date becomes a day number first, so the age test is one
 * comparison with a cut-off fixed at construction. The keep list is looked up with the facts but
 * applied only after the rules have decided.
 */
#include "bank/purge_rules.h"

#include "dos/numbers.h"

namespace hord {

int32_t AgeTestDayNumber(std::string_view date, const DateUnit& dates) {
  std::string_view yy = date.substr(0, 2);
  // substr throws when its start lies past the end, so a short or empty date yields empty parts
  // here instead.
  std::string_view mm = date.size() > 2 ? date.substr(2, 2) : std::string_view();
  std::string_view dd = date.size() > 4 ? date.substr(4, 2) : std::string_view();
  if (!DateIsValid(DigitsInt(dd), DigitsInt(mm), DigitsInt(yy))) return kInvalidDay;
  return dates.PictureDayNumber(kStoredDatePicture, date);
}

PurgeFacts FactsOf(std::string_view name, std::string_view last_on_date, int32_t time_balance,
                   int32_t byte_balance, const DateUnit& dates) {
  return FactsOf(name, AgeTestDayNumber(last_on_date, dates), time_balance, byte_balance);
}

PurgeFacts FactsOf(std::string_view name, int32_t last_on_day, int32_t time_balance,
                   int32_t byte_balance) {
  PurgeFacts facts;
  facts.deleted = name == "*";
  facts.last_on_day = last_on_day;
  facts.no_balances = time_balance == 0 && byte_balance == 0;
  return facts;
}

// cut_off_ is computed from today_, so today_ must stay declared first. With today 1000 and 30
// days the cut-off is 970: day 970 is recent, 969 is old.
PurgeRules::PurgeRules(const PurgeSettings& settings, const DateUnit& dates)
    : settings_(settings),
      dates_(dates),
      today_(dates.TodayNumber()),
      cut_off_(ShiftDayNumber(today_, static_cast<int16_t>(-settings.days), 0, 0)) {}

bool PurgeRules::IsRecentDay(int32_t day_number) const {
  return settings_.days == 0 || (day_number != kInvalidDay && day_number >= cut_off_);
}

bool PurgeRules::IsRecent(std::string_view date) const {
  return settings_.days == 0 || IsRecentDay(AgeTestDayNumber(date, dates_));
}

PurgeFacts PurgeRules::FactsOf(std::string_view name, std::string_view last_on_date,
                               int32_t time_balance, int32_t byte_balance) const {
  // Facts taken without an age limit lack the account's real date, so don't classify them under
  // rules that have one.
  std::string_view date = settings_.days == 0 ? std::string_view() : last_on_date;
  PurgeFacts facts = hord::FactsOf(name, date, time_balance, byte_balance, dates_);
  facts.kept = settings_.keep != nullptr && settings_.keep->Holds(name);
  return facts;
}

RecordFate PurgeRules::Classify(std::string_view name, std::string_view last_on_date,
                                int32_t time_balance, int32_t byte_balance) const {
  return Classify(FactsOf(name, last_on_date, time_balance, byte_balance));
}

RecordFate PurgeRules::Classify(const PurgeFacts& facts) const {
  const RecordFate fate = RuleFor(facts);
  // A deleted record stays deleted even if the keep list holds its name.
  if (facts.kept && (fate == RecordFate::kOld || fate == RecordFate::kZero)) {
    return RecordFate::kKept;
  }
  return fate;
}

RecordFate PurgeRules::RuleFor(const PurgeFacts& facts) const {
  if (facts.deleted) return RecordFate::kDeleted;
  if (!IsRecentDay(facts.last_on_day)) return RecordFate::kOld;
  if (settings_.zero && facts.no_balances) return RecordFate::kZero;
  return RecordFate::kSorted;
}

}  // namespace hord
