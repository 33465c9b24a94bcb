/*
 * Decides the fate of one account at a time from its name, last-on date and balances, against a
 * cut-off fixed in the constructor. Settings and dates are held by reference, so both must outlive
 * the object.
 */
#include "sort/purge_rules.h"

#include "dos/numbers.h"

namespace hord {
PurgeRules::PurgeRules(const SortSettings& settings, const DateUnit& dates)
    : settings_(settings),
      dates_(dates),
      cut_off_(
          ShiftDayNumber(dates.TodayNumber(), static_cast<int16_t>(-settings.purge_days), 0, 0)) {}

bool PurgeRules::IsRecent(std::string_view date) const {
  if (settings_.purge_days == 0) return true;
  std::string_view yy = date.substr(0, 2);
  // A start past the end makes substr throw, so a short date gets empty parts instead.
  std::string_view mm = date.size() > 2 ? date.substr(2, 2) : std::string_view();
  std::string_view dd = date.size() > 4 ? date.substr(4, 2) : std::string_view();
  if (!DateIsValid(DigitsInt(dd), DigitsInt(mm), DigitsInt(yy))) return false;
  return dates_.PictureDayNumber(kStoredDatePicture, date) >= cut_off_;
}

RecordFate PurgeRules::Classify(std::string_view name, std::string_view last_on_date,
                                int32_t time_balance, int32_t byte_balance) const {
  if (name == "*") return RecordFate::kDeleted;
  if (!IsRecent(last_on_date)) return RecordFate::kOld;
  // Reached only by recent accounts: an idle one with zero balances is reported as kOld.
  if (settings_.purge_zero && time_balance == 0 && byte_balance == 0) return RecordFate::kZero;
  return RecordFate::kSorted;
}

}  // namespace hord
