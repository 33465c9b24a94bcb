// The accounts a command works on, chosen by `--where EXPR`: conditions separated by commas,
// all of which must hold. A condition is `field OP value`:
//   - field: a column of the export (account_text/export_columns.h) by its key; a date by its
//     stored key or its `_iso` twin alike;
//   - OP: =  !=  <  <=  >  >=, and ~ for a name pattern of `*` (any run) and `?` (any one
//     character) that ignores case as the keep list does;
//   - value: a value holding a comma, spaces or a quote is written in double quotes ("" is a
//     quote within them). Counters compare as numbers as the programs read them (a blank
//     counter is 0), fractional charges at three decimals, dates as days from a `YYYY-MM-DD`
//     value, the novice flag as Y or N in either case (a stored flag neither Y nor N is Y, as
//     the programs read it), text as its code page 437 bytes. A blank date matches only `=` with an
//     empty value (and `!=` with one); an invalid stored date matches no date.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "account_text/export_columns.h"
#include "bank/account_record.h"
#include "bank/dates.h"

namespace hord {

struct WhereCondition;

class WhereFilter {
 public:
  // Every account: no --where.
  WhereFilter();
  ~WhereFilter();
  WhereFilter(WhereFilter&&) noexcept;
  WhereFilter& operator=(WhereFilter&&) noexcept;

  // `stored` as the bank holds it, `record_number` from 1.
  bool Matches(const AccountRecord& stored, int32_t record_number) const;
  bool empty() const { return conditions_.empty(); }

 private:
  friend WhereFilter ParseWhere(std::string_view, const DateUnit&, bool);
  std::vector<WhereCondition> conditions_;
  const DateUnit* dates_ = nullptr;
};

// Throws `CommandLineError` naming the word for an unknown field or operator, or a value that
// does not fit its field. `typed_in_cp437`: the text is code page 437 bytes (--cp437), else
// UTF-8. `dates` reads the stored dates and must outlive the filter.
WhereFilter ParseWhere(std::string_view expression, const DateUnit& dates,
                       bool typed_in_cp437 = false);

}  // namespace hord
