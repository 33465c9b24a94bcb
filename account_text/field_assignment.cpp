/*
 * Turns one typed change into a `FieldAssignment` and later makes it on a record.
 * `ParseAssignment` does the checks that need no account and throws on a bad word;
 * `ApplyAssignment` does the one that depends on the counter's present value and returns its
 * reason as text. A set value travels in stored form inside an otherwise empty record and is
 * copied over as bytes, while an amount travels as a number and is added or subtracted when the
 * change is made.
 */
#include "account_text/field_assignment.h"

#include <algorithm>

#include "account_text/command_line_error.h"
#include "account_text/export_columns.h"
#include "account_text/field_values.h"

namespace hord {
namespace {

[[noreturn]] void Refuse(const std::string& before, std::string_view word,
                         const std::string& after) {
  throw CommandLineError("set: " + before, std::string(word), after);
}

// The stored field a key names; refuses the derived columns but a date's ISO twin.
AccountField FieldNamed(std::string_view key, std::string_view text) {
  const std::optional<ExportColumn> column = ColumnNamed(key);
  if (!column) Refuse("unknown field ", key.empty() ? text : key, "");
  // A date's ISO twin carries the `field` of the stored date, so both keys lead to the same
  // assignment.
  if (column->kind != ColumnKind::kField && column->kind != ColumnKind::kIsoDate) {
    Refuse("", key, " only says what the record holds and cannot be set");
  }
  return column->field;
}

}  // namespace

FieldAssignment ParseAssignment(std::string_view typed, const DateUnit& dates,
                                bool typed_in_cp437) {
  const std::string text = TypedInCp437(typed, typed_in_cp437, "set: ");
  const size_t key_end = KeyLength(text);
  const std::string_view key = std::string_view(text).substr(0, key_end);
  const std::string_view rest = std::string_view(text).substr(key_end);
  FieldAssignment change;
  size_t value_at = 0;
  if (rest.starts_with("+=")) {
    change.op = FieldAssignment::Op::kAdd;
    value_at = 2;
  } else if (rest.starts_with("-=")) {
    change.op = FieldAssignment::Op::kSubtract;
    value_at = 2;
  } else if (rest.starts_with("=")) {
    value_at = 1;
  } else {
    Refuse("", text, " is not FIELD=VALUE, FIELD+=N or FIELD-=N");
  }
  change.field = FieldNamed(key, text);
  const std::string_view value = rest.substr(value_at);
  if (change.op == FieldAssignment::Op::kSet) {
    change.value = AccountRecord::Empty();
    if (std::optional<std::string> reason =
            PutEditedValue(change.value, change.field, value, dates)) {
      Refuse("", text, ": " + *reason);
    }
    return change;
  }
  if (!IsCounter(FieldOf(change.field).kind)) {
    Refuse("", key, " is not a counter: += and -= change counters only");
  }
  const std::optional<int64_t> amount = ReadWholeNumber(value);
  const CounterRange range = EditorRange(change.field);
  // The upper bound also keeps the cast to 32 bits below from losing anything. A negative N is
  // refused, so `+=-5` has to be typed as `-=5`.
  if (!amount || *amount < 0 || *amount > range.maximum) {
    Refuse("", text, ": N is a whole number from 0 to " + std::to_string(range.maximum));
  }
  change.amount = static_cast<int32_t>(*amount);
  return change;
}

std::optional<std::string> ApplyAssignment(const FieldAssignment& change, AccountRecord& record) {
  const RecordField& f = FieldOf(change.field);
  if (change.op == FieldAssignment::Op::kSet) {
    // Copies the field's own bytes and no others: the rest of `change.value` is an empty record
    // and would wipe the account.
    std::copy_n(change.value.bytes().begin() + f.offset, f.width,
                record.bytes().begin() + f.offset);
    return std::nullopt;
  }
  const bool adding = change.op == FieldAssignment::Op::kAdd;
  const int64_t now = NumberAsRead(record, change.field);
  // Worked in 64 bits, so that a sum past 32 bits reaches the range check instead of wrapping.
  int64_t result = adding ? now + change.amount : now - change.amount;
  // The blank marker's value would read back as 0: step over it as the door's adding does.
  if (IsBlankMarkerValue(change.field, result)) result += adding ? 1 : -1;
  // The range is checked after the step over the marker, so the number checked is the number
  // stored: 8220 + 4 makes 8224 and is stored as 8225, 8230 - 6 as 8223.
  const CounterRange range = EditorRange(change.field);
  if (result < range.minimum || result > range.maximum) {
    return std::string(f.label) + " " + std::to_string(now) + (adding ? " + " : " - ") +
           std::to_string(change.amount) + " is " +
           (result < range.minimum ? "below " + std::to_string(range.minimum)
                                   : "above " + std::to_string(range.maximum));
  }
  record.SetNumber(change.field, static_cast<int32_t>(result));
  return std::nullopt;
}

}  // namespace hord
