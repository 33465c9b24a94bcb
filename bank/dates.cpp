/*
 * Converts between calendar dates and day numbers, shifts dates and reads them out of pictured
 * text. The inner helpers take the year as given; the public functions with 16-bit parts expand a
 * two-digit year first. A shift splits the day number, moves the parts and joins them again. A
 * picture read looks up each field by its letter, falls back on defaults, and leaves failed fields
 * at values the closing validity check rejects.
 */
#include "bank/dates.h"

#include <array>
#include <optional>
#include <string>

#include "dos/numbers.h"
#include "dos/strings.h"
#include "platform/clock.h"

namespace hord {
namespace {

constexpr int16_t kFirstYear = 1600;
constexpr int16_t kLastYear = 3999;
constexpr int32_t kLastDay = 876'581;  // 31 December 3999
constexpr size_t kPictureLimit = 40;

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

bool FullDateIsValid(int32_t day, int32_t month, int32_t year) {
  // These checks come first so that the casts below cannot truncate. A year of 0 to 99 fails here,
  // so two-digit years must be expanded beforehand.
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12) return false;
  return day >= 1 && day <= MonthLength(static_cast<int16_t>(month), static_cast<int16_t>(year));
}

// The day number of a date whose year has four digits already.
int32_t FullDayNumber(int32_t day, int32_t month, int32_t year) {
  if (!FullDateIsValid(day, month, year)) return kInvalidDay;
  // The formula counts years from 1 March; January and February 1600 lie before its base.
  if (year == kFirstYear && month <= 2) return month == 1 ? day - 1 : day + 30;
  int32_t m = month > 2 ? month - 3 : month + 9;
  int32_t y = (month > 2 ? year : year - 1) - kFirstYear;
  int32_t c = y / 100;
  int32_t r = y % 100;
  // The year starts in March, which puts the leap day at its end; (153 * m + 2) / 5 gives the days
  // before month m: 0, 31, 61 and so on. The 59 makes 1 March 1600 day 60, right after 29 February
  // as day 59.
  return (146'097 * c) / 4 + (1'461 * r) / 4 + (153 * m + 2) / 5 + day + 59;
}

std::string PadOrCut(std::string_view text, size_t width) {
  std::string fitted(text.substr(0, width));
  fitted.resize(width, ' ');
  return UpperString(fitted);
}

// A decimal number, sign included, of at most 16 bits; -1 for anything else.
int16_t FieldNumber(std::string_view text) {
  std::optional<int64_t> value = ParseWholeNumber(text);
  if (!value || *value < INT16_MIN || *value > INT16_MAX) return -1;
  return static_cast<int16_t>(*value);
}

struct PictureField {
  // False when the picture lacks the letter or the lengths differ, and then the default applies. A
  // blank field is present with empty text and ends up as -1.
  bool present = false;
  std::string text;  // the text's characters in the field, spaces left out
  uint8_t width = 0;
};

PictureField FindField(std::string_view picture, std::string_view text, char letter) {
  PictureField field;
  char capital = static_cast<char>(letter - 32);
  auto holds_letter = [&](size_t p) { return picture[p] == letter || picture[p] == capital; };
  if (text.size() != picture.size()) return field;
  size_t start = 0;
  while (start < picture.size() && !holds_letter(start)) ++start;
  if (start == picture.size()) return field;
  field.present = true;
  // Only the first run of the letter is read; a later run of it is ignored.
  for (size_t p = start; p < picture.size() && holds_letter(p); ++p) {
    ++field.width;
    if (text[p] != ' ') field.text += text[p];
  }
  return field;
}

int16_t ReadNumberField(std::string_view picture, std::string_view text, char letter,
                        int16_t default_value) {
  PictureField field = FindField(picture, text, letter);
  if (!field.present) return default_value;
  if (field.text.empty()) return -1;
  return FieldNumber(field.text);
}

}  // namespace

int16_t ExpandYear(int16_t year) {
  if (year < 0 || year > 99) return year;
  int16_t expanded = static_cast<int16_t>(1900 + year);
  return expanded < kCenturyPivot ? static_cast<int16_t>(2000 + year) : expanded;
}

bool YearIsLeap(int16_t year) {
  return year % 4 == 0 && year % 4000 != 0 && (year % 100 != 0 || year % 400 == 0);
}

int16_t MonthLength(int16_t month, int16_t year) {
  static constexpr std::array<int16_t, 12> kLengths = {31, 28, 31, 30, 31, 30,
                                                       31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && YearIsLeap(ExpandYear(year)) ? 29 : kLengths[month - 1];
}

bool DateIsValid(int16_t day, int16_t month, int16_t year) {
  return FullDateIsValid(day, month, ExpandYear(year));
}

int32_t DayNumberOf(int16_t day, int16_t month, int16_t year) {
  return FullDayNumber(day, month, ExpandYear(year));
}

CalendarDate DateOfDayNumber(int32_t n) {
  if (n == kInvalidDay) return {};
  if (n < 60) {
    if (n <= 30) return {static_cast<int16_t>(n + 1), 1, kFirstYear};
    return {static_cast<int16_t>(n - 30), 2, kFirstYear};
  }
  // Undoes the formula of `FullDayNumber`, with c the century, y the year within it and month 0
  // for March. Day 60 gives t = 3, u = 3 and e = 2, hence month 0 and day 1: 1 March 1600.
  int32_t t = 4 * (n - 59) - 1;
  int32_t c = t / 146'097;
  int32_t u = 4 * ((t % 146'097) / 4) + 3;
  int32_t y = u / 1'461;
  int32_t e = 5 * (((u % 1'461) + 4) / 4) - 3;
  int32_t month = e / 153;
  int32_t day = ((e % 153) + 5) / 5;
  int32_t year = 100 * c + y;
  // Months 10 and 11 are January and February, which belong to the next calendar year.
  if (month < 10) {
    month += 3;
  } else {
    month -= 9;
    ++year;
  }
  return {static_cast<int16_t>(day), static_cast<int16_t>(month),
          static_cast<int16_t>(year + kFirstYear)};
}

int32_t ShiftDayNumber(int32_t day_number, int16_t days, int16_t months, int16_t years) {
  // For -1 this gives day 0, which `FullDayNumber` refuses whatever the shift.
  CalendarDate date = DateOfDayNumber(day_number);
  int32_t day = date.day;
  int32_t excess = 0;
  // Every month has a 28th, so the month shift cannot land on a missing day. 31 January 2024 plus
  // one month becomes 28 February plus 3 days, 2 March.
  if (day > 28) {
    excess = day - 28;
    day = 28;
  }
  // Computed in 32 bits and never expanded: a shift can land anywhere, also on years 0-99.
  int32_t year = int32_t{date.year} + years + months / 12;
  // The remainder keeps the sign of `months`: January shifted by -1 gives 0, which becomes
  // December of the year before.
  int32_t month = int32_t{date.month} + months % 12;
  if (month < 1) {
    month += 12;
    --year;
  } else if (month > 12) {
    month -= 12;
    ++year;
  }
  int32_t shifted = FullDayNumber(day, month, year);
  if (shifted == kInvalidDay) return kInvalidDay;
  shifted += days + excess;
  return shifted < 0 || shifted > kLastDay ? kInvalidDay : shifted;
}

int16_t MonthByName(std::string_view text, uint8_t width) {
  std::string wanted = PadOrCut(text, width);
  for (size_t i = 0; i < kMonthNames.size(); ++i) {
    // The first match wins: at width 2, "ju" gives June, not July.
    if (PadOrCut(kMonthNames[i], width) == wanted) return static_cast<int16_t>(i + 1);
  }
  return 0;
}

DateUnit::DateUnit(Clock& clock) : clock_(clock) {
  LocalTime now = clock_.Now();
  current_year_ = static_cast<int16_t>(now.year);
  current_month_ = static_cast<int16_t>(now.month);
}

PictureDate DateUnit::ReadDatePicture(std::string_view picture, std::string_view text) const {
  // Cut before `FindField` compares the lengths, so two strings longer than the limit count as
  // equally long.
  picture = picture.substr(0, kPictureLimit);
  text = text.substr(0, kPictureLimit);
  PictureDate result;
  CalendarDate& date = result.date;

  PictureField by_name = FindField(picture, text, 'n');
  if (by_name.present) {
    date.month = by_name.text.empty() ? 0 : MonthByName(by_name.text, by_name.width);
    // Below, 0 means that the picture has no name field; -1 keeps an unreadable name from falling
    // back on the month number.
    if (date.month == 0) date.month = -1;
  }
  if (date.month == 0) date.month = ReadNumberField(picture, text, 'm', current_month_);
  date.day = ReadNumberField(picture, text, 'd', 1);
  date.year = ReadNumberField(picture, text, 'y', current_year_);
  result.valid = DateIsValid(date.day, date.month, date.year);
  return result;
}

int32_t DateUnit::PictureDayNumber(std::string_view picture, std::string_view text) const {
  PictureDate read = ReadDatePicture(picture, text);
  if (!read.valid) return kInvalidDay;
  return DayNumberOf(read.date.day, read.date.month, read.date.year);
}

int32_t DateUnit::TodayNumber() const {
  LocalTime now = clock_.Now();
  // The clock's year is not expanded; one outside 1600 to 3999 gives -1.
  return FullDayNumber(now.day, now.month, now.year);
}

}  // namespace hord
