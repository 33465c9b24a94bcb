// What one planned change makes of an account as it is now: the record as it read under the
// lock (or, for --test and the checks before the first write, as it read at the start). The
// same decision is taken both times, so a check that passed at the start is taken again
// against whatever the door wrote since.
#pragma once

#include <string>
#include <vector>

#include "account_text/field_assignment.h"
#include "account_text/where_filter.h"
#include "bank/account_record.h"
#include "edit/edit_plan.h"

namespace hord {

// What a conflict of fields becomes: listed and nothing changed, AFTER's value (--ours, the
// editor's K), or the bank's (--theirs, the editor's T).
enum class Resolution : uint8_t { kList, kOurs, kTheirs };

// What the run does to every account, besides each change's own export row.
struct ChangeRules {
  Resolution resolution = Resolution::kList;
  const std::vector<FieldAssignment>* assignments = nullptr;  // `set`
  const WhereFilter* where = nullptr;                         // `set --where`
};

struct Decision {
  enum class Kind : uint8_t {
    kWrite,     // `record` is the account to write
    kAsAsked,   // the account holds what was asked already: a rerun's account
    kConflict,  // `reasons` says which fields; nothing is written
    kRefused,   // the change cannot be made on this account (`reasons`); nothing is written
    kPassed,    // the record no longer holds the account, or no longer matches --where
  };
  Kind kind = Kind::kAsAsked;
  AccountRecord record;
  std::vector<std::string> reasons;  // code page 437
  bool overruled = false;            // a conflict was decided by --ours or --theirs
};

// `now`: the record at the change's index as it reads now. For an account to add, `now` is
// the account of that name the bank holds already, if any (null: none).
Decision Decide(const PlannedChange& change, const ChangeRules& rules, const AccountRecord* now);

}  // namespace hord
