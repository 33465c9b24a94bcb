/*
 * Checks date arithmetic on a running day number, where 1 January 1600 is day 0, and the reading
 * of dates laid out by a picture such as yymmdd. The free functions are tested with fixed values
 * and by a walk over the whole range. DateUnit adds the clock: it notes the year and month when
 * built and uses them for fields the picture lacks. Bad input is answered with kInvalidDay, a zero
 * date or a cleared valid flag, so callers must test the result.
 */
#include "bank/dates.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace hord {
namespace {

TEST(DatesTest, Validity) {
  struct Case {
    int16_t day, month, year;
    bool valid;
  };
  // Full years run from 1600 to 3999. Years 0 to 99 are expanded before the test, so 29.2.0 is 29
  // February 2000 and valid, while 29.2.90 falls in 1990, which is no leap year.
  const Case cases[] = {
      {29, 2, 1900, false},
      {29, 2, 2000, true},
      {28, 2, 1900, true},
      {29, 2, 1996, true},
      {31, 4, 1991, false},
      {30, 4, 1991, true},
      {0, 1, 1991, false},
      {1, 13, 1991, false},
      {1, 0, 1991, false},
      {31, 12, 1599, false},
      {1, 1, 1600, true},
      {31, 12, 3999, true},
      {1, 1, 4000, false},
      {-1, 1, 1991, false},
      // Two-digit years: 80-99 are 1980-1999, 00-79 are 2000-2079.
      {29, 2, 0, true},
      {29, 2, 90, false},
      {29, 2, 92, true},
      {29, 2, 79, false},
      {29, 2, 80, true},
      {31, 12, 99, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateIsValid(c.day, c.month, c.year), c.valid)
        << c.day << "." << c.month << "." << c.year;
  }
}

TEST(DatesTest, TwoDigitYearsTurnAtTheCenturyPivot) {
  EXPECT_EQ(ExpandYear(0), 2000);
  EXPECT_EQ(ExpandYear(79), 2079);
  EXPECT_EQ(ExpandYear(80), 1980);
  EXPECT_EQ(ExpandYear(99), 1999);
  // Only 0 to 99 are expanded. 100 stays as it is and so lies below the first valid year.
  EXPECT_EQ(ExpandYear(100), 100);
  EXPECT_EQ(ExpandYear(1990), 1990);
  EXPECT_EQ(DayNumberOf(28, 11, 90), DayNumberOf(28, 11, 1990));
  EXPECT_EQ(DayNumberOf(1, 1, 5), DayNumberOf(1, 1, 2005));
}

TEST(DatesTest, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(YearIsLeap(1600));
  EXPECT_TRUE(YearIsLeap(2000));
  EXPECT_FALSE(YearIsLeap(1900));
  EXPECT_FALSE(YearIsLeap(1991));
  // 4000 divides by 400 but lies past the last valid year, and it does not count as a leap year
  // here.
  EXPECT_FALSE(YearIsLeap(4000));
  EXPECT_EQ(MonthLength(2, 2000), 29);
  EXPECT_EQ(MonthLength(2, 1900), 28);
  EXPECT_EQ(MonthLength(9, 1991), 30);
  EXPECT_EQ(MonthLength(12, 1991), 31);
  // A month that does not exist has length 0 and raises no error.
  EXPECT_EQ(MonthLength(13, 1991), 0);
  // A two-digit year is expanded before the leap test: 00 is 2000, a leap year, though
  // YearIsLeap(0) itself is false.
  EXPECT_FALSE(YearIsLeap(0));
  EXPECT_EQ(MonthLength(2, 0), 29);
  EXPECT_EQ(MonthLength(2, 90), 28);
  EXPECT_EQ(MonthLength(2, 96), 29);
}

TEST(DatesTest, DayNumbers) {
  EXPECT_EQ(DayNumberOf(1, 1, 1600), 0);
  EXPECT_EQ(DayNumberOf(31, 1, 1600), 30);
  EXPECT_EQ(DayNumberOf(1, 2, 1600), 31);
  // 31 days of January and 29 of February, less one because counting starts at 0, give 59.
  EXPECT_EQ(DayNumberOf(29, 2, 1600), 59);
  EXPECT_EQ(DayNumberOf(1, 3, 1600), 60);
  EXPECT_EQ(DayNumberOf(28, 11, 1990), 142776);
  // The range covers 2400 years, or six cycles of 146097 days. That is 876582 days, so the last
  // number is 876581.
  EXPECT_EQ(DayNumberOf(31, 12, 3999), 876581);
  EXPECT_EQ(DayNumberOf(31, 4, 1990), kInvalidDay);
  EXPECT_EQ(DateOfDayNumber(-1), (CalendarDate{0, 0, 0}));
  EXPECT_EQ(DateOfDayNumber(142776), (CalendarDate{28, 11, 1990}));
  EXPECT_EQ(DateOfDayNumber(59), (CalendarDate{29, 2, 1600}));
}

TEST(DatesTest, DayNumbersAndDatesAreInversesOverTheWholeRange) {
  // Counted up separately from the day numbers, with only MonthLength shared, so an error in
  // either conversion shows up on the day it starts.
  CalendarDate expected{1, 1, 1600};
  for (int32_t n = 0; n <= 876581; ++n) {
    CalendarDate date = DateOfDayNumber(n);
    // ASSERT stops at the first mismatch; otherwise one slip could be reported for hundreds of
    // thousands of days.
    ASSERT_EQ(date, expected) << n;
    ASSERT_EQ(DayNumberOf(date.day, date.month, date.year), n);
    // The next calendar day, counted by hand.
    if (++expected.day > MonthLength(expected.month, expected.year)) {
      expected.day = 1;
      if (++expected.month > 12) {
        expected.month = 1;
        ++expected.year;
      }
    }
  }
}

TEST(DatesTest, Shifts) {
  // The 31st makes month shifts overflow. One month on, February 1991 has 28 days, so the 3 left
  // over lead to 3 March; in 1992 it has 29, which leads to 2 March.
  int32_t jan31 = DayNumberOf(31, 1, 1991);
  EXPECT_EQ(ShiftDayNumber(jan31, 0, 1, 0), DayNumberOf(3, 3, 1991));
  EXPECT_EQ(ShiftDayNumber(DayNumberOf(31, 1, 1992), 0, 1, 0), DayNumberOf(2, 3, 1992));
  EXPECT_EQ(ShiftDayNumber(jan31, -1, 0, 0), DayNumberOf(30, 1, 1991));
  EXPECT_EQ(ShiftDayNumber(jan31, 0, -2, 0), DayNumberOf(1, 12, 1990));     // 28 November + 3
  EXPECT_EQ(ShiftDayNumber(jan31, 0, 13, 0), DayNumberOf(3, 3, 1992) - 1);  // 2 March, leap
  // Months and years combine: -25 months and +1 year make -13 months, from January 1991 back to
  // December 1989, where day 31 exists.
  EXPECT_EQ(ShiftDayNumber(jan31, 0, -25, 1), DayNumberOf(31, 12, 1989));
  // 1995 + 3000 and 1995 - 1000 both leave the years 1600 to 3999. The lines below step one day
  // past either end, and an invalid start stays invalid.
  EXPECT_EQ(ShiftDayNumber(DayNumberOf(15, 6, 1995), 0, 0, 3000), kInvalidDay);
  EXPECT_EQ(ShiftDayNumber(DayNumberOf(15, 6, 1995), 0, 0, -1000), kInvalidDay);
  EXPECT_EQ(ShiftDayNumber(DayNumberOf(1, 1, 1600), -1, 0, 0), kInvalidDay);
  EXPECT_EQ(ShiftDayNumber(876581, 1, 0, 0), kInvalidDay);
  EXPECT_EQ(ShiftDayNumber(kInvalidDay, 5, 0, 0), kInvalidDay);
  EXPECT_EQ(ShiftDayNumber(142776, -32767, 0, 0), 142776 - 32767);
}

TEST(DatesTest, MonthByName) {
  // The second argument is the number of characters compared, without regard to case. With 2, "Ma"
  // fits March before May; with 8, "Decemberish" is cut to "December". The result is 0 when no
  // month fits.
  EXPECT_EQ(MonthByName("jan", 3), 1);
  EXPECT_EQ(MonthByName("JAN", 3), 1);
  EXPECT_EQ(MonthByName("Jan", 3), 1);
  EXPECT_EQ(MonthByName("sep", 3), 9);
  EXPECT_EQ(MonthByName("SEPTEMBER", 9), 9);
  EXPECT_EQ(MonthByName("May", 12), 5);  // both padded to the width
  EXPECT_EQ(MonthByName("Ma", 2), 3);    // the first name that matches
  EXPECT_EQ(MonthByName("Jux", 3), 0);
  EXPECT_EQ(MonthByName("Decemberish", 8), 12);
}

class DatePictureTest : public ::testing::Test {
 protected:
  // Must stay above dates_: members are built in order of declaration, and DateUnit takes its year
  // and month from this clock when it is built.
  FakeClock clock_{LocalTime{1991, 7, 15}};
  DateUnit dates_{clock_};
};

TEST_F(DatePictureTest, NotesTheCurrentYearAndMonthOnce) {
  EXPECT_EQ(dates_.current_year(), 1991);
  EXPECT_EQ(dates_.current_month(), 7);
  clock_.Set(LocalTime{2030, 2, 1});
  EXPECT_EQ(dates_.current_month(), 7);
  // Unlike the noted year and month, today's number is asked of the clock on each call, so it
  // follows the change to 2030.
  EXPECT_EQ(dates_.TodayNumber(), DayNumberOf(1, 2, 2030));
}

TEST_F(DatePictureTest, PictureDayNumbers) {
  EXPECT_EQ(dates_.PictureDayNumber("yymmdd", "901128"), 142776);
  EXPECT_EQ(dates_.PictureDayNumber("yymmdd", "      "), kInvalidDay);
  EXPECT_EQ(dates_.PictureDayNumber("yymmdd", "9a1128"), kInvalidDay);
  EXPECT_EQ(dates_.PictureDayNumber("yymmdd", "901131"), kInvalidDay);
  EXPECT_EQ(dates_.PictureDayNumber("yymmdd", "000229"), DayNumberOf(29, 2, 2000));
  EXPECT_EQ(dates_.PictureDayNumber("yymmdd", " 01128"), DayNumberOf(28, 11, 2000));  // " 0" is 0
  // A field is an integer with its sign, as the old language read one.
  EXPECT_EQ(dates_.PictureDayNumber("yymmdd", "+61222"), DayNumberOf(22, 12, 2006));
  EXPECT_EQ(dates_.PictureDayNumber("yymmdd", "-01222"), DayNumberOf(22, 12, 2000));
  EXPECT_EQ(dates_.PictureDayNumber("yymmdd", "-11222"), kInvalidDay);  // year -1
  // The sign has to come first: "6+" is not a number, so the date is refused.
  EXPECT_EQ(dates_.PictureDayNumber("yymmdd", "6+1222"), kInvalidDay);
  EXPECT_EQ(dates_.PictureDayNumber("YYMMDD", "901128"), 142776);
  EXPECT_EQ(dates_.PictureDayNumber("mm-dd-yy", "11-28-90"), 142776);
  // The run of n stands for a month name, matched over the width of the run. An unknown or blank
  // name makes the whole date invalid.
  EXPECT_EQ(dates_.PictureDayNumber("dd nnn yyyy", "28 Nov 1990"), 142776);
  EXPECT_EQ(dates_.PictureDayNumber("dd nnn yyyy", "28 Nox 1990"), kInvalidDay);
  EXPECT_EQ(dates_.PictureDayNumber("dd nnn yyyy", "28     1990"), kInvalidDay);
}

TEST_F(DatePictureTest, MissingFieldsTakeTheirDefaults) {
  // A text of another length than the picture leaves every field at its default.
  PictureDate read = dates_.ReadDatePicture("yymmdd", "90112");
  EXPECT_TRUE(read.valid);
  // Five characters against a picture of six: day 1, with the month and year noted from the clock.
  // The result still counts as valid.
  EXPECT_EQ(read.date, (CalendarDate{1, 7, 1991}));
  EXPECT_EQ(dates_.PictureDayNumber("yymm", "9011"), DayNumberOf(1, 11, 1990));  // day 1
  EXPECT_EQ(dates_.PictureDayNumber("dd", "05"), DayNumberOf(5, 7, 1991));
  // A second run of a letter is ignored.
  EXPECT_EQ(dates_.PictureDayNumber("yy/mm/dd/yy", "90/11/28/77"), 142776);
  // The year is returned as read, not expanded.
  read = dates_.ReadDatePicture("yymmdd", "000229");
  EXPECT_EQ(read.date, (CalendarDate{29, 2, 0}));
  // A blank field is not a missing one. The lengths agree here, so the year is read, comes out as
  // -1 and makes the date invalid where a default would have been valid.
  read = dates_.ReadDatePicture("yymmdd", "  1128");
  EXPECT_FALSE(read.valid);
  EXPECT_EQ(read.date.year, -1);
}

}  // namespace
}  // namespace hord
