// What HordEdit is to change, account by account, worked out from the bank as it was read at
// the start of the run. Nothing here touches a file; each change is made later under the
// record's lock, on the record as it is then (edit/change_decision.h).
//
// Rows of an export are matched to the bank's records by record number and name (BEFORE's, or
// AFTER's where the row renames the account and a run before made the rename); a row whose
// record now holds another account (a sort moved it) is matched by its name alone: the rows of
// one name that are not matched by number pair, in file order, with the records of that name
// that are not. A name no record holds as the row gives it is looked for once more without
// trailing spaces (a spreadsheet trims them, and an undo's BEFORE may be its file), at the
// row's record and then among the records no row names exactly. An account no record holds
// any longer is gone; a name that the unmatched rows and records do not hold equally often is
// ambiguous. Both are conflicts, and the row is never applied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "account_text/export_edits.h"
#include "account_text/field_assignment.h"
#include "account_text/where_filter.h"
#include "bank/account_record.h"

namespace hord {

// One account to change.
struct PlannedChange {
  int32_t index = -1;  // the record, from 0; -1 for an account to add
  // The name the record held when the run began (for an account to add, its name): the
  // record must still hold it when it is written.
  std::string name;
  const AccountEdit* edit = nullptr;  // from an export; null for `set`
};

// A change that will not be made as asked, and why.
struct EditConflict {
  std::string where;   // "AFTER.csv line 12", "record 5"
  std::string name;    // code page 437
  std::string reason;  // "the door changed TimeBalance since BEFORE: 10 -> 25, AFTER 40"
  std::string Text() const;
};

struct EditPlan {
  std::vector<PlannedChange> changes;   // matched accounts in record order, then the adds
  std::vector<EditConflict> conflicts;  // the accounts gone or ambiguous
};

// `after_name`: AFTER's name as messages give it.
EditPlan PlanExportEdits(const ExportEdits& edits, const std::vector<AccountRecord>& bank,
                         const std::string& after_name);

// `set --where`: every account whose record matches.
EditPlan PlanWhere(const WhereFilter& where, const std::vector<AccountRecord>& bank);

// `set NAME`: the one record a typed name finds as /RESTORE finds names. Throws `Refusal` when
// it finds none, two accounts, or one account in several records.
EditPlan PlanNamed(const std::string& typed, bool typed_in_cp437,
                   const std::vector<AccountRecord>& bank);

// "AFTER.csv line 12" for an export's row, "record 5" for a `set`.
std::string WhereOf(const PlannedChange& change, const std::string& after_name);

}  // namespace hord
