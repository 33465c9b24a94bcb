/*
 * Checks how PurgeRules sorts account records into deleted, old, zero or kept. The clock is fixed
 * at 15 March 2024 and DaysBefore builds dates relative to that day, so the cut-off is the same on
 * each run. The rules are tried in the order deleted, old, zero, and the last two apply only when
 * their setting is on.
 */
#include "bank/purge_rules.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/clock.h"

namespace hord {
namespace {

// The YYMMDD text of the day `days_back` days before 15 March 2024.
std::string DaysBefore(int days_back) {
  // Subtracting day numbers takes care of month ends and leap days: 30 days back is 14 February,
  // as February 2024 has 29 days.
  CalendarDate d = DateOfDayNumber(DayNumberOf(15, 3, 2024) - days_back);
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", d.year % 100, d.month, d.day);
  return text;
}

class PurgeRulesTest : public ::testing::Test {
 protected:
  // The default time of 5 keeps the zero rule from matching unless a test passes 0 itself.
  RecordFate Fate(const PurgeSettings& settings, std::string_view name, std::string_view date,
                  int32_t time = 5, int32_t bytes = 0) {
    PurgeRules rules(settings, dates_);
    return rules.Classify(name, date, time, bytes);
  }

  FakeClock clock_{LocalTime{2024, 3, 15, 23, 0}};
  DateUnit dates_{clock_};
};

TEST_F(PurgeRulesTest, AgeTestAroundTheCutOff) {
  PurgeSettings settings;
  settings.days = 30;
  PurgeRules rules(settings, dates_);
  EXPECT_EQ(DaysBefore(30), "240214");
  EXPECT_TRUE(rules.IsRecent(DaysBefore(0)));
  // The cut-off day itself still counts as recent; one day further back is old. With a days
  // setting, a date that cannot be read counts as old too.
  EXPECT_TRUE(rules.IsRecent(DaysBefore(30)));
  EXPECT_FALSE(rules.IsRecent(DaysBefore(31)));
  EXPECT_TRUE(rules.IsRecent("240316"));  // a future date
  EXPECT_FALSE(rules.IsRecent("      "));
  EXPECT_FALSE(rules.IsRecent("240230"));
  EXPECT_FALSE(rules.IsRecent("24x301"));
  EXPECT_FALSE(rules.IsRecent(""));
  // Signed fields are numbers, not garbage: 22 December 2006 is old, 10 March 2024 recent.
  EXPECT_FALSE(rules.IsRecent("+61222"));
  EXPECT_TRUE(rules.IsRecent("24+310"));
  // Last on in the 1990s, and the years past 2000 read as such, not a century back.
  EXPECT_FALSE(rules.IsRecent("991231"));
  EXPECT_TRUE(rules.IsRecent("240301"));
}

TEST_F(PurgeRulesTest, CenturyPivotKeepsRecentAccountsOfThisCentury) {
  PurgeSettings settings;
  // 3650 days back is 18 March 2014, so 2015 is recent and 2013 is not. 90 is read as 1990, not
  // 2090, and is therefore old.
  settings.days = 3650;
  PurgeRules rules(settings, dates_);
  EXPECT_TRUE(rules.IsRecent("150101"));
  EXPECT_FALSE(rules.IsRecent("130101"));
  EXPECT_FALSE(rules.IsRecent("900101"));
}

TEST_F(PurgeRulesTest, WithoutDaysNoDateIsOld) {
  PurgeSettings settings;
  PurgeRules rules(settings, dates_);
  // Without a days setting the date is not judged at all, so even blank or unreadable text passes
  // as recent.
  for (const char* date : {"      ", "xxxxxx", "800101", "000000"}) {
    EXPECT_TRUE(rules.IsRecent(date)) << date;
  }
}

TEST_F(PurgeRulesTest, LargestDaysValueStillHasACutOff) {
  PurgeSettings settings;
  // 32767 days reach back to 1934, still well inside the valid day numbers.
  settings.days = 32767;
  PurgeRules rules(settings, dates_);
  EXPECT_TRUE(rules.IsRecent("800101"));  // 1980 is less than 90 years back
}

TEST_F(PurgeRulesTest, FirstMatchingRuleWins) {
  PurgeSettings days_and_zero;
  days_and_zero.days = 30;
  days_and_zero.zero = true;
  std::string recent = DaysBefore(1);
  std::string old = DaysBefore(100);
  // This record would also match the old and zero rules, so the result shows that deleted is tried
  // first.
  EXPECT_EQ(Fate(days_and_zero, "*", old, 0, 0), RecordFate::kDeleted);
  EXPECT_EQ(Fate(days_and_zero, "*X", recent, 0, 0), RecordFate::kZero);  // only "*" is deleted
  EXPECT_EQ(Fate(days_and_zero, "* ", recent, 1, 0), RecordFate::kSorted);
  EXPECT_EQ(Fate(days_and_zero, "JOHN SMITH", old, 0, 0), RecordFate::kOld);
  EXPECT_EQ(Fate(days_and_zero, "JOHN SMITH", recent, 0, 0), RecordFate::kZero);
  // The low 16 bits of 65536 are all zero, and 40000 would be negative in 16 bits. Both must be
  // kept, so the balance has to be tested at its full width.
  EXPECT_EQ(Fate(days_and_zero, "JOHN SMITH", recent, 0, 65536), RecordFate::kSorted);
  EXPECT_EQ(Fate(days_and_zero, "JOHN SMITH", recent, 0, 40000), RecordFate::kSorted);
  EXPECT_EQ(Fate(days_and_zero, "JOHN SMITH", recent, 1, 0), RecordFate::kSorted);

  // With default settings neither age nor zero balances matter, and only a deleted record is
  // singled out.
  PurgeSettings plain;
  EXPECT_EQ(Fate(plain, "JOHN SMITH", "      ", 0, 0), RecordFate::kSorted);
  EXPECT_EQ(Fate(plain, "*", "      ", 0, 0), RecordFate::kDeleted);
}

}  // namespace
}  // namespace hord
