// The values of an account's fields read from text: what a sysop types after `set` or in
// --where, and what a cell of an export holds. Texts are code page 437 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bank/account_record.h"
#include "bank/dates.h"

namespace hord {

// The text without the spaces at its ends.
std::string_view TrimmedSpaces(std::string_view text);
// At least one character, all of them 0 to 9.
bool AllDigits(std::string_view text);

// What the sysop typed, in code page 437: as it is under --cp437, else read as UTF-8. Refuses
// (`CommandLineError`, naming `typed`) a character that code page 437 lacks, which would
// otherwise stand as "?", a pattern's any character.
std::string TypedInCp437(std::string_view typed, bool typed_in_cp437, std::string_view context);

// A whole number: an optional sign and digits, spaces around them allowed.
std::optional<int64_t> ReadWholeNumber(std::string_view text);
// A decimal as people and spreadsheets write one: 0.1, .5, -2, 1E-3, 0,1.
std::optional<double> ReadDecimal(std::string_view text);
// The day number of a `YYYY-MM-DD` date, `kInvalidDay` for anything else.
int32_t ReadIsoDay(std::string_view text);

// The days a date cell may mean in the forms spreadsheets save an ISO date in: YYYY-MM-DD,
// YYYY/MM/DD, DD.MM.YYYY and, read both ways where both are dates, M/D/YYYY or D/M/YYYY, the
// year in two digits too, a time of day after the date passed over.
struct DayReadings {
  std::array<int32_t, 2> days{};
  int count = 0;
  bool Has(int32_t day) const {
    return (count > 0 && days[0] == day) || (count > 1 && days[1] == day);
  }
};
DayReadings ReadSpreadsheetDays(std::string_view text);

// The six stored characters of a typed date: six spaces for an empty text, a YYMMDD date that
// the programs read back, or an ISO date within the two-digit years (1980 to 2079).
std::optional<std::string> StoredDateOf(std::string_view text, const DateUnit& dates);

// Puts the field's value read from `text` into `record` as the account editor would save it
// (a password upper-cased, a novice flag upper-cased), checked against what the editor takes:
// a counter within its range and never the blank marker's value, which would read back as 0;
// a date as `StoredDateOf`; a name of 1 to 25 characters not beginning with "*"; a password of
// at most 15; a novice flag of Y or N; a fractional charge of at most six characters at three
// decimals. Nothing when done, else the reason ("40000 is above 32000"), `record` unchanged.
std::optional<std::string> PutEditedValue(AccountRecord& record, AccountField field,
                                          std::string_view text, const DateUnit& dates);

// `text` in double quotes for a message, a control byte as its stand-in so that none acts.
std::string Quoted(std::string_view text);

// Whether `value` is the blank marker's value for the counter, which it cannot keep.
bool IsBlankMarkerValue(AccountField counter, int64_t value);

}  // namespace hord
