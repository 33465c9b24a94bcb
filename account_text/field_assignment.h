// One change of `HordEdit ... set`: `FIELD=VALUE` sets a field, `FIELD+=N` and `FIELD-=N`
// change a counter by N from the value it holds when the change is made, so that a change to
// every account never undoes what a caller online did meanwhile. FIELD is an export's key of a
// stored field (a date by its `_iso` twin too); VALUE is read as in an export: a date as
// YYMMDD or YYYY-MM-DD or empty for blank, a novice flag Y or N, a fractional charge as a
// decimal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bank/account_record.h"
#include "bank/dates.h"

namespace hord {

struct FieldAssignment {
  enum class Op : uint8_t { kSet, kAdd, kSubtract };
  AccountField field = AccountField::kName;
  Op op = Op::kSet;
  AccountRecord value;  // kSet: the field's new value, in its place in the record
  int32_t amount = 0;   // kAdd, kSubtract: N, from 0 to the field's largest value
};

// Throws `CommandLineError` naming the word: an unknown or derived field, a missing operator,
// a value the account editor would not take, `+=` or `-=` on a field that is not a counter.
FieldAssignment ParseAssignment(std::string_view text, const DateUnit& dates,
                                bool typed_in_cp437 = false);

// Makes the change on `record`, the account as it is now. Nothing when done; otherwise why
// not ("TimeBalance 31990 + 30 is above 32000"), `record` unchanged. A counter never takes
// the blank marker's value: a sum that would be 8224 (538976288 for ByteBalance) steps over
// it as the door's adding does.
std::optional<std::string> ApplyAssignment(const FieldAssignment& change, AccountRecord& record);

}  // namespace hord
