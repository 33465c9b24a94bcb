/*
 * Compiles a `--where` expression into a list of conditions and tests records against it.
 * `ParseWhere` converts the text to CP437, splits it at commas and has each piece read once into a
 * `WhereCondition`, so column, operator and value are settled before the first record. `Matches`
 * then needs all conditions to hold and stops at the first that fails. A value that does not suit
 * its column is refused while parsing, and the comparing code relies on that: it has no errors to
 * report.
 */
#include "account_text/where_filter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "account_text/command_line_error.h"
#include "account_text/field_values.h"
#include "bank/data_bank.h"
#include "bank/name_match.h"
#include "dos/strings.h"
#include "dos/wildcard.h"

namespace hord {

enum class WhereOp : uint8_t {
  kEqual,
  kNotEqual,
  kLess,
  kLessOrEqual,
  kGreater,
  kGreaterOrEqual,
  kLike
};

// What a condition compares, picked once from its column.
enum class WhereKind : uint8_t {
  kNumber,
  kThousandths,
  kDate,
  kTrueFalse,
  kNoviceFlag,
  kText,
  kHex
};

// `kind` decides which of the last three members counts: `number` for numbers, thousandths, days
// and true or false, `blank` for an empty date, `text` for the rest.
struct WhereCondition {
  ExportColumn column;
  WhereKind kind = WhereKind::kNumber;
  WhereOp op = WhereOp::kEqual;
  int64_t number = 0;  // a number, thousandths, a day number, 1 for true
  bool blank = false;  // a date's empty value
  std::string text;    // text's bytes; for ~ folded as names fold
};

namespace {

// Looked up by the whole run of operator characters, so the order of the entries does not matter
// and "<" cannot be taken for the start of "<=".
constexpr std::array<std::pair<std::string_view, WhereOp>, 7> kOperators = {{
    {"<=", WhereOp::kLessOrEqual},
    {">=", WhereOp::kGreaterOrEqual},
    {"!=", WhereOp::kNotEqual},
    {"=", WhereOp::kEqual},
    {"<", WhereOp::kLess},
    {">", WhereOp::kGreater},
    {"~", WhereOp::kLike},
}};

void SkipSpaces(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
}

[[noreturn]] void Refuse(const std::string& before, std::string_view word,
                         const std::string& after) {
  throw CommandLineError("--where: " + before, std::string(word), after);
}

// The conditions' texts, split at the commas outside double quotes.
std::vector<std::string_view> SplitConditions(std::string_view expression) {
  std::vector<std::string_view> parts;
  bool quoted = false;
  size_t start = 0;
  // Runs one step past the end to close the last piece. An empty expression therefore gives one
  // empty piece, and so does a trailing comma; `ParseWhere` refuses both.
  for (size_t i = 0; i <= expression.size(); ++i) {
    // A doubled quote flips the state twice and leaves it as it was, so a comma after it is still
    // inside the quoted value.
    if (i < expression.size() && expression[i] == '"') quoted = !quoted;
    if (i == expression.size() || (expression[i] == ',' && !quoted)) {
      parts.push_back(expression.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// The value after the operator: quoted (a doubled quote is one) or up to the end, spaces
// around it dropped.
std::string ValueText(std::string_view rest) {
  SkipSpaces(rest);
  if (rest.empty() || rest.front() != '"') {
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    // Without an opening quote, a quote further on is refused rather than taken as part of the
    // value.
    if (rest.find('"') != std::string_view::npos) Refuse("a quote inside the value ", rest, "");
    return std::string(rest);
  }
  std::string value;
  // Spaces inside the quotes are kept. The text "say ""hi""" within its outer quotes becomes say
  // "hi": each pair adds one quote, and the single one after them ends the value.
  for (size_t i = 1; i < rest.size(); ++i) {
    if (rest[i] != '"') {
      value += rest[i];
    } else if (i + 1 < rest.size() && rest[i + 1] == '"') {
      value += '"';
      ++i;
    } else {
      std::string_view after = rest.substr(i + 1);
      SkipSpaces(after);
      if (!after.empty()) Refuse("text after the quoted value ", rest, "");
      return value;
    }
  }
  // Reached when the loop ran out without a closing quote. `Refuse` does not return, so the
  // function needs no value here.
  Refuse("the quote of ", rest, " is not closed");
}

WhereKind KindOf(const ExportColumn& column) {
  switch (column.kind) {
    case ColumnKind::kRecord:
    case ColumnKind::kNameLength:
      return WhereKind::kNumber;
    case ColumnKind::kDeleted:
      return WhereKind::kTrueFalse;
    case ColumnKind::kIsoDate:
      return WhereKind::kDate;
    case ColumnKind::kReserved:
      return WhereKind::kHex;
    case ColumnKind::kField:
      break;
  }
  const FieldKind kind = FieldOf(column.field).kind;
  if (IsCounter(kind)) return WhereKind::kNumber;
  if (kind == FieldKind::kPackedReal) return WhereKind::kThousandths;
  if (kind == FieldKind::kDate) return WhereKind::kDate;
  if (column.field == AccountField::kNoviceMode) return WhereKind::kNoviceFlag;
  return WhereKind::kText;
}

// Rounds instead of cutting, so that a product that falls a hair short of a whole number does not
// lose one. 0.1 becomes 100.
int64_t Thousandths(double value) { return std::llround(value * 1000.0); }

// The whole numbers a column can hold: a value beyond them is a slip (a digit too many), which
// would pick all accounts or none unsaid.
std::pair<int64_t, int64_t> NumberRange(const ExportColumn& column) {
  if (column.kind == ColumnKind::kRecord) return {0, DataBank::kMaxRecords};
  if (column.kind == ColumnKind::kNameLength) return {0, UINT8_MAX};
  // The limits are those of the stored type, not of the account editor, so a record holding a
  // number the editor would refuse can still be found.
  const RecordField& field = FieldOf(column.field);
  if (field.kind == FieldKind::kUInt16) return {0, UINT16_MAX};
  if (field.width == 2) return {INT16_MIN, INT16_MAX};
  return {INT32_MIN, INT32_MAX};
}

// The value's meaning for the condition's kind; refuses a value that does not fit.
void ReadValue(WhereCondition& condition, const std::string& value, std::string_view key) {
  const bool ordering = condition.op != WhereOp::kEqual && condition.op != WhereOp::kNotEqual;
  // This keeps `~` to text columns, which is why `Compare` need not have an answer for it.
  if (condition.op == WhereOp::kLike && condition.kind != WhereKind::kText) {
    Refuse("~ compares a name with a pattern, not ", key, "");
  }
  // `Refuse` throws, so the code after a call of `unfit` may rely on the value: the optionals
  // below are read without another check.
  const auto unfit = [&](const std::string& what) {
    Refuse("the value ", value, " of " + std::string(key) + " is not " + what);
  };
  switch (condition.kind) {
    case WhereKind::kNumber: {
      std::optional<int64_t> number = ReadWholeNumber(value);
      if (!number) unfit("a whole number");
      const auto [low, high] = NumberRange(condition.column);
      if (*number < low || *number > high) {
        unfit("a number the field holds (" + std::to_string(low) + " to " + std::to_string(high) +
              ")");
      }
      condition.number = *number;
      return;
    }
    case WhereKind::kThousandths: {
      std::optional<double> number = ReadDecimal(value);
      // The bound keeps the product with 1000 at 1e18 or less, within 64 bits, where `llround` has
      // a defined result.
      if (!number || std::fabs(*number) > 1e15) unfit("a number");
      condition.number = Thousandths(*number);
      return;
    }
    case WhereKind::kDate:
      // An empty value asks for blank dates. They have no place in the order of days, so the
      // ordering operators are refused.
      if (value.empty()) {
        if (ordering) Refuse("an empty date goes with = or != only, not with ", key, "");
        condition.blank = true;
        return;
      }
      condition.number = ReadIsoDay(value);
      if (condition.number == kInvalidDay) unfit("a date YYYY-MM-DD");
      return;
    case WhereKind::kTrueFalse: {
      std::string lower = value;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
      if (lower != "true" && lower != "false") unfit("true or false");
      if (ordering) Refuse("true or false goes with = or != only, not with ", key, "");
      condition.number = lower == "true" ? 1 : 0;
      return;
    }
    case WhereKind::kNoviceFlag: {
      // Typed as the account editor takes it: y and n are Y and N.
      const std::string flag = UpperString(value);
      if (flag != "Y" && flag != "N") unfit("Y or N");
      if (ordering) Refuse("Y or N goes with = or != only, not with ", key, "");
      condition.text = flag;
      return;
    }
    case WhereKind::kHex:
      condition.text = value;
      // `LowerHex` writes small letters and the two are compared as text, so the typed letters are
      // made small as well.
      std::transform(condition.text.begin(), condition.text.end(), condition.text.begin(),
                     [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
      return;
    case WhereKind::kText:
      // A longer value could equal no stored text, so it is refused as a slip. A pattern is
      // exempt, as its length says nothing about the length of what it matches.
      if (condition.op != WhereOp::kLike && value.size() > TextCapacity(condition.column.field)) {
        unfit("of at most " + std::to_string(TextCapacity(condition.column.field)) +
              " characters, as the field holds");
      }
      // A pattern is folded here once and each name when it is tested. For the other operators the
      // value stays as typed, so `=` tells upper from lower case.
      condition.text = condition.op == WhereOp::kLike ? FoldedName(value) : value;
      return;
  }
}

WhereCondition ParseCondition(std::string_view text) {
  SkipSpaces(text);
  const size_t key_end = KeyLength(text);
  const std::string_view key = text.substr(0, key_end);
  if (key.empty()) Refuse("no field in the condition ", text, "");
  const std::optional<ExportColumn> column = ColumnNamed(key);
  if (!column) Refuse("unknown field ", key, "");
  WhereCondition condition;
  condition.column = *column;
  condition.kind = KindOf(*column);
  std::string_view rest = text.substr(key_end);
  SkipSpaces(rest);
  // The run of operator characters is the operator: "=>" is none, not "=" before ">".
  const std::string_view run = rest.substr(0, rest.find_first_not_of("=<>!~"));
  const auto op = std::find_if(kOperators.begin(), kOperators.end(),
                               [&](const auto& entry) { return entry.first == run; });
  // With no operator at all the whole condition is named in the message. A value that begins with
  // an operator character needs quotes: `name=~x` has the run "=~", which is in no entry.
  if (op == kOperators.end()) {
    Refuse("unknown operator ", run.empty() ? text : run, " (=, !=, <, <=, >, >= or ~)");
  }
  condition.op = op->second;
  const std::string value = ValueText(rest.substr(op->first.size()));
  ReadValue(condition, value, key);
  return condition;
}

// Both sides must have the same type, hence the casts at the calls. Texts are ordered byte by byte
// with bytes taken as unsigned, so CP437 letters above 127 sort after all of ASCII.
template <class Value>
bool Compare(WhereOp op, const Value& have, const Value& wanted) {
  switch (op) {
    case WhereOp::kEqual:
      return have == wanted;
    case WhereOp::kNotEqual:
      return have != wanted;
    case WhereOp::kLess:
      return have < wanted;
    case WhereOp::kLessOrEqual:
      return have <= wanted;
    case WhereOp::kGreater:
      return have > wanted;
    case WhereOp::kGreaterOrEqual:
      return have >= wanted;
    case WhereOp::kLike:
      break;
  }
  return false;
}

std::string_view WithoutTrailingSpaces(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Compares what a listing shows, not the exact packed value, so a charge shown as 0.100 equals a
// typed 0.1. Dropping the point turns "0.100" into "0100", which reads as 100; this depends on
// `FieldText` giving three decimals. Text that is no number counts as 0.
int64_t ShownThousandths(const AccountRecord& record, AccountField field) {
  std::string shown = FieldText(record, field);
  shown.erase(std::remove(shown.begin(), shown.end(), '.'), shown.end());
  return ReadWholeNumber(shown).value_or(0);
}

bool TextMatches(const WhereCondition& condition, std::string_view stored) {
  // The other texts are padded with spaces to their width, which a typed value lacks. A name has
  // its own length byte, so spaces at its end belong to it.
  if (condition.column.field != AccountField::kName) stored = WithoutTrailingSpaces(stored);
  if (condition.op == WhereOp::kLike) return MatchesStars(condition.text, FoldedName(stored));
  return Compare(condition.op, stored, std::string_view(condition.text));
}

bool DateMatches(const WhereCondition& condition, std::string_view stored, const DateUnit& dates) {
  const bool blank = stored.find_first_not_of(' ') == std::string_view::npos;
  // `!=` with an empty value takes each date that is not all spaces, including one that does not
  // read as a valid day.
  if (condition.blank) return condition.op == WhereOp::kEqual ? blank : !blank;
  // A blank or invalid date fails each comparison with a day, `!=` too: `!=2026-01-15` picks
  // accounts with a different valid date, not those with none.
  if (blank) return false;
  const int32_t day = dates.PictureDayNumber(kStoredDatePicture, stored);
  return day != kInvalidDay && Compare(condition.op, static_cast<int64_t>(day), condition.number);
}

std::string LowerHex(const AccountRecord& record) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  // The reserved ranges are joined in table order with nothing between them, so a value to compare
  // has to cover them all in one string. A byte 0x2F adds "2f".
  for (const ReservedBytes& range : kAccountReserved) {
    for (size_t i = 0; i < range.width; ++i) {
      const uint8_t byte = record.bytes()[range.offset + i];
      hex += kDigits[byte >> 4];
      hex += kDigits[byte & 15];
    }
  }
  return hex;
}

bool ConditionHolds(const WhereCondition& condition, const AccountRecord& record,
                    int32_t record_number, const DateUnit& dates) {
  const AccountField field = condition.column.field;
  // Columns that are no plain field are settled first, since `field` does not describe what a
  // record number or a name length compares.
  switch (condition.column.kind) {
    case ColumnKind::kRecord:
      return Compare(condition.op, static_cast<int64_t>(record_number), condition.number);
    case ColumnKind::kDeleted:
      return Compare(condition.op, record.NameView() == "*" ? int64_t{1} : 0, condition.number);
    case ColumnKind::kNameLength:
      // The length byte as stored, not limited to what a name can hold; `NumberRange` lets values
      // up to 255 be asked for, so a damaged length can be found.
      return Compare(condition.op,
                     static_cast<int64_t>(record.bytes()[FieldOf(AccountField::kName).offset]),
                     condition.number);
    case ColumnKind::kReserved:
      return Compare(condition.op, LowerHex(record), condition.text);
    case ColumnKind::kIsoDate:
      return DateMatches(condition, record.Text(field), dates);
    case ColumnKind::kField:
      break;
  }
  switch (condition.kind) {
    case WhereKind::kNumber:
      return Compare(condition.op, static_cast<int64_t>(NumberAsRead(record, field)),
                     condition.number);
    case WhereKind::kThousandths:
      return Compare(condition.op, ShownThousandths(record, field), condition.number);
    case WhereKind::kDate:
      return DateMatches(condition, record.Text(field), dates);
    case WhereKind::kNoviceFlag:
      return Compare(condition.op, std::string(1, static_cast<char>(NoviceModeAsRead(record))),
                     condition.text);
    // Text is what remains: true or false and hex belong to column kinds that have returned above.
    default:
      return TextMatches(condition, record.Text(field));
  }
}

}  // namespace

// These are defined here because `WhereCondition` is a complete type in this file, and destroying
// or moving the list of conditions needs that.
WhereFilter::WhereFilter() = default;
WhereFilter::~WhereFilter() = default;
WhereFilter::WhereFilter(WhereFilter&&) noexcept = default;
WhereFilter& WhereFilter::operator=(WhereFilter&&) noexcept = default;

bool WhereFilter::Matches(const AccountRecord& stored, int32_t record_number) const {
  // With no conditions the loop does not run: each record matches and `dates_` is not read.
  for (const WhereCondition& condition : conditions_) {
    if (!ConditionHolds(condition, stored, record_number, *dates_)) return false;
  }
  return true;
}

WhereFilter ParseWhere(std::string_view expression, const DateUnit& dates, bool typed_in_cp437) {
  // The pieces are views into this local string. Each condition copies its value into a string or
  // number of its own, so none of them points here after the return.
  const std::string cp437 = TypedInCp437(expression, typed_in_cp437, "--where: ");
  WhereFilter filter;
  // Kept as a pointer, so `dates` must outlive the filter and whatever it is moved into.
  filter.dates_ = &dates;
  for (std::string_view text : SplitConditions(cp437)) {
    // Refused rather than skipped, since a stray comma may mean a condition was left out and more
    // accounts would then match than were meant.
    if (text.find_first_not_of(' ') == std::string_view::npos) {
      Refuse("an empty condition in ", cp437, "");
    }
    filter.conditions_.push_back(ParseCondition(text));
  }
  return filter;
}

}  // namespace hord
