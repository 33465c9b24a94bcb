/*
 * Packs sort order and record index into one string: the sort compares these keys alone, and the
 * index read back from each sorted key leads to its record.
 */
#include "sort/sort_keys.h"

#include <cstdio>

#include "dos/numbers.h"
#include "sort/words.h"

namespace hord {
namespace {

std::string NameOrder(std::string_view name) {
  static const DelimiterSet kSpace = Delimiters(" ");
  return NthWord(2, name, kSpace) + NthWord(1, name, kSpace);
}

std::string DateOrder(std::string_view last_on_date, const DateUnit& dates) {
  int32_t day_number = dates.PictureDayNumber(kStoredDatePicture, last_on_date);
  if (day_number == kInvalidDay) return "  " + std::string(last_on_date);
  CalendarDate date = DateOfDayNumber(day_number);
  char text[32];
  // Zero padding keeps byte order equal to time order: unpadded, March 5, 1991 (199135) would
  // follow 19911128.
  std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
  return text;
}

}  // namespace

std::string BuildSortKey(SortOrder order, std::string_view name, std::string_view last_on_date,
                         int16_t index, const DateUnit& dates) {
  std::string key;
  if (order == SortOrder::kDateAscending || order == SortOrder::kDateDescending) {
    key = DateOrder(last_on_date, dates);
  }
  key += NameOrder(name);
  key += kKeySeparator;
  // Equal order parts fall back to the index as text, so SMITHJOHN~10 precedes SMITHJOHN~9.
  key += IntToText(index);
  return key;
}

int16_t RecordNumberOfKey(std::string_view key) {
  // Searched from the end, since the name may itself hold the separator.
  size_t separator = key.rfind(kKeySeparator);
  return DigitsInt(separator == std::string_view::npos ? key : key.substr(separator + 1));
}

bool KeyBefore(SortOrder order, std::string_view a, std::string_view b) {
  bool descending = order == SortOrder::kNameDescending || order == SortOrder::kDateDescending;
  // Swapped, not negated: equal keys must give false both ways.
  return descending ? b < a : a < b;
}

}  // namespace hord
