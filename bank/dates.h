// Calendar arithmetic for the age test: Gregorian dates from 1 January 1600 to 31 December
// 3999, day numbers (1 January 1600 is day 0, -1 stands for an invalid date), shifts by days,
// months and years, and dates read out of a text by a picture such as "yymmdd".
//
// Day, month and year are passed in that order. A year of 0 to 99 is a two-digit year:
// 80-99 mean 1980-1999 and 00-79 mean 2000-2079.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/clock.h"

namespace hord {

inline constexpr int16_t kCenturyPivot = 1980;
inline constexpr int32_t kInvalidDay = -1;
// The picture of the six-character dates an account record stores.
inline constexpr std::string_view kStoredDatePicture = "yymmdd";

// Four digits for a two-digit year; any other year as it is.
int16_t ExpandYear(int16_t year);

bool YearIsLeap(int16_t year);  // the year as given, not expanded
// 28 to 31, 0 for a month outside 1 to 12. A two-digit year is expanded first.
int16_t MonthLength(int16_t month, int16_t year);
bool DateIsValid(int16_t day, int16_t month, int16_t year);
int32_t DayNumberOf(int16_t day, int16_t month, int16_t year);

struct CalendarDate {
  int16_t day = 0;
  int16_t month = 0;
  int16_t year = 0;
  bool operator==(const CalendarDate&) const = default;
};
// The date of a day number; 0, 0, 0 for -1.
CalendarDate DateOfDayNumber(int32_t day_number);

// Moves a day number by years and months (a day past the 28th is carried over as days, so
// 31 January plus one month is 3 March) and then by days; -1 when the result is not valid.
int32_t ShiftDayNumber(int32_t day_number, int16_t days, int16_t months, int16_t years);

// 1 to 12 for the first month whose name, padded or cut to `width` and upper-cased, equals
// the text treated alike; 0 when none does.
int16_t MonthByName(std::string_view text, uint8_t width);

struct PictureDate {
  bool valid = false;
  CalendarDate date;  // as read, the year not expanded
};

// The dates of one run. The current year and month are noted when the unit is made (they are
// the defaults of a picture that lacks a field) and are not refreshed.
class DateUnit {
 public:
  explicit DateUnit(Clock& clock);  // notes the current year and month

  int16_t current_year() const { return current_year_; }
  int16_t current_month() const { return current_month_; }

  // Reads the fields named by the picture's letters (n month by name, m month by number,
  // d day, y year, either case) from the text's characters at the same positions. A missing
  // field keeps its default (month by number: the current month, day 1, year: the current
  // year), and so does every field of a text whose length differs from the picture's. A blank
  // field or one that is not a number gives -1.
  PictureDate ReadDatePicture(std::string_view picture, std::string_view text) const;
  int32_t PictureDayNumber(std::string_view picture, std::string_view text) const;

  // Today's day number at the moment of the call.
  int32_t TodayNumber() const;

 private:
  Clock& clock_;
  int16_t current_year_;
  int16_t current_month_;
};

}  // namespace hord
