/*
 * Reads the cells of a saved export back into field values and decides when two cells mean the
 * same value. ReadExportedCell checks a cell against its field and stores it. SameFieldValue, once
 * its quicker text checks have not settled the matter, reads both cells that way into empty
 * records and compares those, so that reading and comparing follow the same rules. The hex and ISO
 * date comparisons work on the text alone and accept either side as the one a spreadsheet rewrote.
 */
#include "account_text/cell_values.h"

#include <algorithm>
#include <utility>

#include "account_text/field_values.h"

namespace hord {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return lower;
}

std::string_view WithoutTrailingSpaces(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  // With nothing but zeros the search gives npos, which substr would throw on. Capped to the size
  // it gives an empty view, so 0 and 000 compare equal.
  return digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
}

// Text of digits that a spreadsheet took for a number, its leading zeros dropped: 0042 as 42.
bool SameDigits(std::string_view before, std::string_view after) {
  before = WithoutTrailingSpaces(before);
  after = WithoutTrailingSpaces(after);
  return AllDigits(before) && AllDigits(after) &&
         WithoutLeadingZeros(before) == WithoutLeadingZeros(after);
}

void DropTrailingZeros(std::string& digits) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// `digits` rounded half up to `count` digits, the count kept (a carry past the first digit
// gives nothing).
std::optional<std::string> RoundedTo(const std::string& digits, size_t count) {
  if (count >= digits.size()) return digits;
  std::string rounded = digits.substr(0, count);
  if (digits[count] >= '5') {
    // The carry runs left over the nines: 1996 to two digits starts as 19, becomes 10 and then 20.
    // For 996 to two digits both nines turn to 0 and no digit is left to raise, so there is no
    // result.
    size_t i = rounded.size();
    while (i > 0 && rounded[i - 1] == '9') rounded[--i] = '0';
    if (i == 0) return std::nullopt;
    ++rounded[i - 1];
  }
  return rounded;
}

}  // namespace

std::string DateCell(std::string_view text) {
  text = TrimmedSpaces(text);
  // Only a short cell made up of digits is padded. Other text keeps its length, apart from the
  // outer spaces.
  if (AllDigits(text) && text.size() < AccountRecord::kDateLength) {
    return std::string(AccountRecord::kDateLength - text.size(), '0') + std::string(text);
  }
  return std::string(text);
}

std::optional<std::string> ReadExportedCell(AccountRecord& record, AccountField field,
                                            std::string_view text) {
  // Each refusal returns before the field is set, so record is unchanged whenever a reason comes
  // back.
  const RecordField& f = FieldOf(field);
  if (IsCounter(f.kind)) {
    // A blank counter cell is taken as 0, not refused.
    const std::optional<int64_t> value = TrimmedSpaces(text).empty() ? 0 : ReadWholeNumber(text);
    // The limits come from the field's kind and width, and the comparison is made in 64 bits
    // before the cast below. So 70000 is refused for a two-byte counter instead of wrapping to
    // another number.
    const int64_t low = f.kind == FieldKind::kUInt16 ? 0 : (f.width == 2 ? INT16_MIN : INT32_MIN);
    const int64_t high =
        f.kind == FieldKind::kUInt16 ? UINT16_MAX : (f.width == 2 ? INT16_MAX : INT32_MAX);
    if (!value || *value < low || *value > high)
      return Quoted(text) + " is not a number the field holds";
    record.SetNumber(field, static_cast<int32_t>(*value));
    return std::nullopt;
  }
  if (f.kind == FieldKind::kPackedReal) {
    const std::optional<double> value = ReadDecimal(text);
    // Text that is no decimal and a decimal that Real6 cannot take both end up empty here and
    // share one message.
    const std::optional<Real6> real = value ? Real6FromDouble(*value) : std::nullopt;
    if (!real) return Quoted(text) + " is not a number";
    PackedReal packed;
    PackReal(*real, packed);
    record.SetPacked(field, packed);
    return std::nullopt;
  }
  const std::string cell = f.kind == FieldKind::kDate ? DateCell(text) : std::string(text);
  // Measured after DateCell has put back the zeros, so the check sees the text that would be
  // stored.
  if (cell.size() > TextCapacity(field)) {
    return Quoted(text) + " is longer than " + std::to_string(TextCapacity(field)) + " characters";
  }
  record.SetText(field, cell);
  return std::nullopt;
}

bool SameFieldValue(AccountField field, std::string_view before, std::string_view after) {
  if (before == after) return true;
  const FieldKind kind = FieldOf(field).kind;
  if (kind == FieldKind::kCounted || kind == FieldKind::kChars) {
    if (SameDigits(before, after)) return true;
  }
  // Names are settled here and never reach the records below: apart from the digit rule above,
  // only trailing spaces may differ.
  if (kind == FieldKind::kCounted) {
    return WithoutTrailingSpaces(before) == WithoutTrailingSpaces(after);
  }
  AccountRecord a = AccountRecord::Empty();
  AccountRecord b = AccountRecord::Empty();
  // A cell the field cannot hold has no value to compare, so it matches only through the text
  // checks above.
  if (ReadExportedCell(a, field, before) || ReadExportedCell(b, field, after)) return false;
  if (SameField(a, b, field)) return true;
  return kind == FieldKind::kDate && WithoutTrailingSpaces(before) == WithoutTrailingSpaces(after);
}

bool TakenForFormula(AccountField field, std::string_view text) {
  const FieldKind kind = FieldOf(field).kind;
  // The empty check has to come before front(), which needs at least one character.
  return (kind == FieldKind::kCounted || kind == FieldKind::kChars) && !text.empty() &&
         std::string_view("=+-@").find(text.front()) != std::string_view::npos;
}

bool ReadTrueFalse(std::string_view text, bool& value) {
  // The words spreadsheets save TRUE and FALSE as in the languages they are most used in.
  static constexpr std::pair<std::string_view, bool> kWords[] = {
      {"true", true},      {"false", false}, {"wahr", true},   {"falsch", false}, {"vrai", true},
      {"faux", false},     {"vero", true},   {"falso", false}, {"waar", true},    {"onwaar", false},
      {"verdadero", true}, {"sant", true},   {"falskt", false}};
  // value is written only when a word matches; otherwise the caller's value stays as it was.
  const std::string lower = Lower(TrimmedSpaces(text));
  for (const auto& [word, meaning] : kWords) {
    if (lower == word) {
      value = meaning;
      return true;
    }
  }
  return false;
}

namespace {

// `number` is the hex's value as a spreadsheet shows a number.
bool HexAsNumber(std::string_view hex_text, std::string_view number_text) {
  // Compares leading digits and the count of whole digits, as the value can be far too long for an
  // integer. For hex 00123456 and number 1.235E+5, the digits are 1235 and the point stands after
  // 1 + 5 = 6 of them. The hex without its zeros is 123456, also six digits, and rounds to 1235,
  // so the two match.
  const std::string hex = Lower(TrimmedSpaces(hex_text));
  std::string number = Lower(TrimmedSpaces(number_text));
  if (hex == number) return true;
  if (!AllDigits(hex)) return false;
  int64_t exponent = 0;
  const size_t e = number.find('e');
  if (e != std::string::npos) {
    const std::optional<int64_t> read = ReadWholeNumber(number.substr(e + 1));
    // Hex digits stand for a whole number, so a negative exponent is refused. The upper limit
    // keeps the sum for the point's place small.
    if (!read || *read < 0 || *read > 1000) return false;
    exponent = *read;
    number.resize(e);
  }
  const size_t point = number.find('.');
  std::string digits = number.substr(0, point);
  if (point != std::string::npos) digits += number.substr(point + 1);
  if (!AllDigits(digits)) return false;
  // Where the point stands, counted in digits from the first one.
  int64_t whole =
      static_cast<int64_t>(point == std::string::npos ? digits.size() : point) + exponent;
  const size_t lead = digits.find_first_not_of('0');
  const size_t hex_lead = hex.find_first_not_of('0');
  // Zero has no first significant digit to line up, so it matches only another zero.
  if (lead == std::string::npos || hex_lead == std::string::npos) {
    return lead == std::string::npos && hex_lead == std::string::npos;
  }
  digits.erase(0, lead);
  whole -= static_cast<int64_t>(lead);
  const std::string value = hex.substr(hex_lead);
  if (whole != static_cast<int64_t>(value.size())) return false;
  // Written out as 120000 or as 1.2E+5, the number comes down to the digits 12, so the hex is
  // rounded to the same count for both.
  DropTrailingZeros(digits);
  std::optional<std::string> rounded = RoundedTo(value, digits.size());
  if (!rounded) return false;
  DropTrailingZeros(*rounded);
  return *rounded == digits;
}

}  // namespace

bool SameHex(std::string_view before, std::string_view after) {
  // Either file may be the spreadsheet's: the undo is the same command with the two swapped.
  return HexAsNumber(before, after) || HexAsNumber(after, before);
}

bool SameIsoDate(std::string_view before, std::string_view after) {
  // Blank cells are settled before any date is read: a blank matches only a blank.
  if (TrimmedSpaces(before).empty() || TrimmedSpaces(after).empty()) {
    return TrimmedSpaces(before).empty() && TrimmedSpaces(after).empty();
  }
  // Either may be the spreadsheet's: the same when a reading of one is a reading of the other.
  const DayReadings a = ReadSpreadsheetDays(before);
  const DayReadings b = ReadSpreadsheetDays(after);
  // A cell may have several readings, and one day in common is enough. A cell with no reading
  // matches nothing.
  for (int i = 0; i < a.count; ++i) {
    if (b.Has(a.days[i])) return true;
  }
  return false;
}

bool IsoAgreesWith(std::string_view iso, const AccountRecord& record, AccountField field,
                   const DateUnit& dates) {
  const std::string_view stored = record.Text(field);
  // A stored date of spaces has no day number to look for, so the ISO cell must be blank too.
  if (stored.find_first_not_of(' ') == std::string_view::npos) return TrimmedSpaces(iso).empty();
  return ReadSpreadsheetDays(iso).Has(dates.PictureDayNumber(kStoredDatePicture, stored));
}

}  // namespace hord
