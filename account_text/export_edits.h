// What a sysop changed in an export: BEFORE, as HordList --csv wrote it (with or without
// --where), against AFTER, the same after a spreadsheet, awk or a script, compared cell by
// cell as values.
//
// Reading: UTF-8 with or without a byte-order mark, CR LF or LF line ends, `,` or `;` between
// cells (as the header row uses), cells quoted as RFC 4180 quotes them. Only the columns in
// both files are compared; a column no export has fails. Rows pair by their `record` number;
// a row of AFTER with an empty record number is a new account; rows missing from AFTER, rows
// of BEFORE with an empty record number (an undo's BEFORE holds the accounts its run added),
// and rows of deleted records, are no change (a deleted record's row changed is bad input).
//
// Compared by value, so that a spreadsheet's rewriting is no change: a blank counter is 0, a
// date blank or trimmed reads as six spaces, a stored date a spreadsheet took for a number
// (50115 for 050115) as its six digits, an ISO date in the forms spreadsheets save it, `true`
// in any case, a fractional charge at three decimals, a name or password without the spaces a
// tool trimmed from its end, the reserved bytes' hex in either case or as the number a
// spreadsheet made of it.
//
// Checked before anything is written, all or nothing: the derived columns (`record`,
// `deleted`, `name_length`, the `_iso` twins, `reserved`) may not change, except a date's
// `_iso` twin changed to agree with its changed stored date; a changed value must be one the
// account editor takes (numbers in its ranges, a date that reads back, a name of 1 to 25
// characters, a novice flag of Y or N, code page 437 characters). Every bad cell is named.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bank/account_record.h"
#include "bank/dates.h"
#include "platform/refusal.h"

namespace hord {

using FieldSet = std::bitset<kAccountFields.size()>;

// One file of the comparison: its name as messages give it, and its bytes.
struct ExportFile {
  std::string name;
  std::string_view bytes;
};

// A bad cell, row or file: "AFTER.csv line 12, column time_balance: 40000 is above 32000".
struct InputError {
  std::string file;
  int64_t line = 0;    // 0: the file as a whole
  std::string column;  // empty: the row or file as a whole
  std::string reason;
  std::string Text() const;  // as above, code page 437
};

// The whole list, every bad cell of both files (a malformed file stops its reading at once).
class BadInput : public Refusal {
 public:
  explicit BadInput(std::vector<InputError> errors);
  const std::vector<InputError>& errors() const { return errors_; }

 private:
  std::vector<InputError> errors_;
};

// One account to change or add.
struct AccountEdit {
  int64_t before_line = 0;  // where BEFORE's row starts; 0 for a new account
  int64_t after_line = 0;   // where AFTER's row starts
  int32_t record = 0;       // BEFORE's record number; 0 for a new account
  // The values of the compared fields (`ExportEdits::columns`) as the account editor's save
  // leaves them (a password and a novice flag in capitals, also in `before`: an undo's BEFORE
  // is the sysop's file); other fields as in `AccountRecord::Empty()`. `before.Name()` is the
  // name to look for in the bank.
  AccountRecord before;
  AccountRecord after;
  FieldSet changed;  // fields whose values differ; for a new account, every field given
};

struct ExportEdits {
  FieldSet columns;                // the stored fields whose columns both files have
  std::vector<AccountEdit> edits;  // in AFTER's order
  int32_t unchanged = 0;           // rows of AFTER the same in both
  int32_t deleted = 0;             // rows of deleted records, passed over
};

// Throws `BadInput` naming every bad cell; nothing of a bad pair is returned.
ExportEdits CompareExports(const ExportFile& before, const ExportFile& after,
                           const DateUnit& dates);

}  // namespace hord
