/*
 * Reads typed or exported text into numbers, days and stored field bytes, and puts checked values
 * into a record. `PutEditedValue` picks a helper by the field's kind; each helper finishes its
 * checks before it calls a setter, which is what keeps the record unchanged when a reason is
 * returned. The readers report bad text by an empty optional, `kInvalidDay` or no readings, and
 * leave the wording to their callers. `TypedInCp437` is the exception and throws, as it deals with
 * the command line itself.
 */
#include "account_text/field_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "account_text/command_line_error.h"
#include "dos/strings.h"
#include "platform/cp437.h"

namespace hord {
namespace {

constexpr size_t kRealWidth = 6;  // the editor's field: -9.999 to 99.999
constexpr int kRealDecimals = 3;
constexpr int16_t kFirstStoredYear = 1980;
constexpr int16_t kLastStoredYear = 2079;

// Needs text that is all digits and short: the callers pass parts from `SplitThree`, at most four
// digits each, so the sum cannot overflow.
int Digits(std::string_view text) {
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

// Splits "2026-01-15" at `separator` into its three parts of digits; false when it is not so.
bool SplitThree(std::string_view text, char separator, std::array<std::string_view, 3>& parts) {
  for (size_t i = 0; i < 3; ++i) {
    // The third part takes all that is left, so a fourth part makes it fail the digit check:
    // "1-2-3-4" leaves "3-4".
    const size_t end = i < 2 ? text.find(separator) : text.size();
    if (end == std::string_view::npos) return false;
    parts[i] = text.substr(0, end);
    if (!AllDigits(parts[i]) || parts[i].size() > 4) return false;
    text.remove_prefix(i < 2 ? end + 1 : end);
  }
  return true;
}

// The casts lose nothing, as each number comes from at most four digits. Validity is asked first,
// so that a day such as 31 February gives `kInvalidDay` and not the number of some other day.
int32_t DayOf(int day, int month, int year) {
  if (!DateIsValid(static_cast<int16_t>(day), static_cast<int16_t>(month),
                   static_cast<int16_t>(year))) {
    return kInvalidDay;
  }
  return DayNumberOf(static_cast<int16_t>(day), static_cast<int16_t>(month),
                     static_cast<int16_t>(year));
}

// A year of two digits as the stored dates read it, of four as it is.
std::optional<int> YearOf(std::string_view digits) {
  // One or three digits are no year, so "1/2/026" gives no reading at all.
  if (digits.size() == 4) return Digits(digits);
  if (digits.size() == 2) return ExpandYear(static_cast<int16_t>(Digits(digits)));
  return std::nullopt;
}

// The date without a time of day behind it: "2026-01-15 00:00:00", "2026-01-15T00:00".
std::string_view WithoutTime(std::string_view text) {
  const size_t cut = text.find_first_of(" T");
  if (cut == std::string_view::npos) return text;
  return text.substr(0, cut);
}

std::string Number(int64_t value) { return std::to_string(value); }

}  // namespace

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    const uint8_t byte = static_cast<uint8_t>(c);
    // Bytes from 0x80 up pass unchanged: they are CP437 characters, not controls.
    quoted += byte < 0x20 || byte == 0x7F ? Cp437Printable(byte) : c;
  }
  return quoted + "\"";
}

namespace {

std::optional<std::string> PutCounter(AccountRecord& record, AccountField field,
                                      std::string_view text) {
  // Empty text or nothing but spaces counts as 0, so `FIELD=` clears a counter.
  const std::optional<int64_t> value = TrimmedSpaces(text).empty() ? 0 : ReadWholeNumber(text);
  if (!value) return Quoted(text) + " is not a whole number";
  const CounterRange range = EditorRange(field);
  if (*value < range.minimum) return Number(*value) + " is below " + Number(range.minimum);
  if (*value > range.maximum) return Number(*value) + " is above " + Number(range.maximum);
  if (IsBlankMarkerValue(field, *value)) {
    return Number(*value) + " cannot be stored: the programs read it back as 0";
  }
  record.SetNumber(field, static_cast<int32_t>(*value));
  return std::nullopt;
}

std::optional<std::string> PutReal(AccountRecord& record, AccountField field,
                                   std::string_view text) {
  const std::optional<double> value = ReadDecimal(text);
  std::optional<Real6> real = value ? Real6FromDouble(*value) : std::nullopt;
  if (!real) return Quoted(text) + " is not a number";
  // The length of the text at three decimals is the range check: "-9.999" and "99.999" fill the
  // six characters, while "-10.000" and "100.000" need seven.
  if (RealToText(*real, 0, kRealDecimals).size() > kRealWidth) {
    return Quoted(TrimmedSpaces(text)) + " is outside -9.999 to 99.999";
  }
  PackedReal packed;
  PackReal(*real, packed);
  record.SetPacked(field, packed);
  return std::nullopt;
}

std::optional<std::string> PutText(AccountRecord& record, AccountField field,
                                   std::string_view text) {
  const size_t capacity = TextCapacity(field);
  // Measured on the text as given, spaces included, since a name and a password are stored without
  // trimming.
  if (text.size() > capacity) {
    return Quoted(text) + " is longer than " + Number(capacity) + " characters";
  }
  switch (field) {
    case AccountField::kName:
      if (text.empty()) return "an account needs a name";
      // The empty case has to be ruled out first, or there would be no first character to look at.
      if (text[0] == '*') return "a name beginning with \"*\" marks a free slot";
      record.SetName(text);
      return std::nullopt;
    case AccountField::kPassword:
      record.SetPassword(UpperString(text));
      return std::nullopt;
    default: {  // the novice flag
      const std::string flag = UpperString(TrimmedSpaces(text));
      if (flag != "Y" && flag != "N") return Quoted(text) + " is not Y or N";
      record.SetNoviceMode(static_cast<uint8_t>(flag[0]));
      return std::nullopt;
    }
  }
}

}  // namespace

// Drops spaces but not tabs or other blanks. The result is a view into `text`, so it must not
// outlive the characters it was given.
std::string_view TrimmedSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool AllDigits(std::string_view text) {
  // The empty text is refused by itself, because `all_of` is true for an empty range.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string TypedInCp437(std::string_view typed, bool typed_in_cp437, std::string_view context) {
  if (typed_in_cp437) return std::string(typed);
  std::string cp437 = Utf8ToCp437(typed);
  // The conversion puts "?" for a character it cannot map, so more of them after it than were
  // typed means one was lost. Counting lets a "?" the sysop typed himself pass.
  if (std::count(cp437.begin(), cp437.end(), '?') != std::count(typed.begin(), typed.end(), '?')) {
    throw CommandLineError(std::string(context), Utf8ToCp437(typed),
                           ": a character no account can hold (code page 437 has none for it)");
  }
  return cp437;
}

std::optional<int64_t> ReadWholeNumber(std::string_view text) {
  text = TrimmedSpaces(text);
  // `from_chars` takes a minus sign but no plus, so a leading plus is removed here.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end must be reached, which refuses "12a", and a number too large for 64 bits comes back as
  // an error, not cut short.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> ReadDecimal(std::string_view typed) {
  std::string text(TrimmedSpaces(typed));
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  // The decimal comma of the spreadsheets that separate cells with ";".
  const size_t comma = text.find(',');
  // A comma is taken as the decimal sign when it is the sole separator: "0,1" is 0.1 and "1,234"
  // is 1.234. In "1,234.5" it stays, and `from_chars` then stops at it and the text is refused.
  if (comma != std::string::npos && text.find_first_of(".,", comma + 1) == std::string::npos &&
      text.find('.') == std::string::npos) {
    text[comma] = '.';
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The finite check is needed because `from_chars` also reads "inf" and "nan" as numbers.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

int32_t ReadIsoDay(std::string_view text) {
  std::array<std::string_view, 3> parts;
  if (text.size() != 10 || !SplitThree(text, '-', parts) || parts[0].size() != 4) {
    return kInvalidDay;
  }
  return DayOf(Digits(parts[2]), Digits(parts[1]), Digits(parts[0]));
}

DayReadings ReadSpreadsheetDays(std::string_view text) {
  DayReadings readings;
  const auto add = [&](int32_t day) {
    // An invalid reading is dropped and a repeated one kept once, so 3/3/2026 gives one day. At
    // most two are offered per text, which is the room `days` has.
    if (day != kInvalidDay && !readings.Has(day)) readings.days[readings.count++] = day;
  };
  text = WithoutTime(TrimmedSpaces(text));
  std::array<std::string_view, 3> parts;
  for (char separator : {'-', '/', '.'}) {
    if (!SplitThree(text, separator, parts)) continue;
    if (parts[0].size() == 4) {
      add(DayOf(Digits(parts[2]), Digits(parts[1]), Digits(parts[0])));
    } else if (std::optional<int> year = YearOf(parts[2])) {
      if (separator != '/') {
        add(DayOf(Digits(parts[0]), Digits(parts[1]), *year));
      } else {
        // Month first, then day first: 1/2/2026 gives 2 January and 1 February, while 13/2/2026
        // has no month 13 and gives 13 February alone.
        add(DayOf(Digits(parts[1]), Digits(parts[0]), *year));
        add(DayOf(Digits(parts[0]), Digits(parts[1]), *year));
      }
    }
    // The first separator that splits the text settles its form, even when no valid day came of
    // it.
    break;
  }
  return readings;
}

std::optional<std::string> StoredDateOf(std::string_view text, const DateUnit& dates) {
  text = TrimmedSpaces(text);
  if (text.empty()) return std::string(AccountRecord::kDateLength, ' ');
  if (text.size() == AccountRecord::kDateLength && AllDigits(text)) {
    // Six digits are kept as typed, but they must name a real day when read with the stored
    // picture, or the field would hold a date that reads as invalid.
    if (dates.PictureDayNumber(kStoredDatePicture, text) == kInvalidDay) return std::nullopt;
    return std::string(text);
  }
  const int32_t day = ReadIsoDay(text);
  if (day == kInvalidDay) return std::nullopt;
  const CalendarDate date = DateOfDayNumber(day);
  // The century is not stored, so a year outside this span would come back as another: 2080 would
  // leave the same "80" as 1980.
  if (date.year < kFirstStoredYear || date.year > kLastStoredYear) return std::nullopt;
  std::string stored(AccountRecord::kDateLength, '0');
  const int parts[] = {date.year % 100, date.month, date.day};
  for (size_t i = 0; i < 3; ++i) {
    // Each part fills two characters in the order year, month, day: 2026-01-15 has the parts 26, 1
    // and 15 and becomes "260115".
    stored[2 * i] = static_cast<char>('0' + parts[i] / 10);
    stored[2 * i + 1] = static_cast<char>('0' + parts[i] % 10);
  }
  return stored;
}

bool IsBlankMarkerValue(AccountField counter, int64_t value) {
  // The marker is a field filled with spaces, so its value depends on the width: 8224 in two
  // bytes, 538976288 in four.
  return value == (FieldOf(counter).width == 2 ? AccountRecord::kBlank16 : AccountRecord::kBlank32);
}

std::optional<std::string> PutEditedValue(AccountRecord& record, AccountField field,
                                          std::string_view text, const DateUnit& dates) {
  const FieldKind kind = FieldOf(field).kind;
  if (IsCounter(kind)) return PutCounter(record, field, text);
  if (kind == FieldKind::kPackedReal) return PutReal(record, field, text);
  if (kind == FieldKind::kDate) {
    const std::optional<std::string> stored = StoredDateOf(text, dates);
    if (!stored) return Quoted(text) + " is not a date that reads back";
    record.SetText(field, *stored);
    return std::nullopt;
  }
  // What is left are the name, the password and the novice flag, the three cases `PutText` tells
  // apart.
  return PutText(record, field, text);
}

}  // namespace hord
