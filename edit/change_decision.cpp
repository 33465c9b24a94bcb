/*
 * Turns one planned change and the account as it reads now into a `Decision`; nothing is written
 * here. `Decide` picks the route: an index below 0 goes to the check for adding, a change with an
 * export row to the merge of BEFORE, bank and AFTER, and the rest to the run's assignments. For an
 * existing account the name is compared first, so a record that has come to hold another account
 * is passed over.
 */
#include "edit/change_decision.h"

#include "bank/account_merge.h"

namespace hord {
namespace {

// "TimeBalance: BEFORE 10, the bank now 25, AFTER 40".
std::string FieldConflict(AccountField field, const AccountRecord& before, const AccountRecord& now,
                          const AccountRecord& after) {
  // The password's values stay out of the message, which still names the field.
  const bool secret = field == AccountField::kPassword;
  auto shown = [&](const AccountRecord& record) {
    return secret ? std::string("(hidden)") : FieldText(record, field);
  };
  return std::string(FieldOf(field).label) + ": BEFORE " + shown(before) + ", the bank now " +
         shown(now) + ", AFTER " + shown(after);
}

Decision FromExport(const AccountEdit& edit, Resolution resolution, const AccountRecord& now) {
  Decision decision;
  const AccountMerge merge = MergeAccount(edit.before, now, edit.after, edit.changed,
                                          MergeBase::kValues, resolution == Resolution::kOurs);
  if (!merge.conflicts.empty()) {
    for (AccountField field : merge.conflicts) {
      decision.reasons.push_back(FieldConflict(field, edit.before, now, edit.after));
    }
    if (resolution == Resolution::kList) {
      decision.kind = Decision::Kind::kConflict;
      return decision;
    }
    // Conflicts get this far only under `kOurs` or `kTheirs`. The reasons stay listed although the
    // merged record is used.
    decision.overruled = true;
  }
  decision.record = merge.merged;
  decision.kind = merge.merged == now ? Decision::Kind::kAsAsked : Decision::Kind::kWrite;
  return decision;
}

// An account only AFTER has. One of its name in the bank already is the one a run before
// added, when it holds every value given; otherwise the row cannot be added.
Decision ToAdd(const AccountEdit& edit, const AccountRecord* existing) {
  Decision decision;
  if (existing == nullptr) {
    decision.kind = Decision::Kind::kWrite;
    decision.record = edit.after;
    decision.record.Normalise();
    return decision;
  }
  // Only fields marked as changed are compared, so the existing account may differ elsewhere and
  // still count as added. The first difference settles it, which gives one reason at most.
  for (AccountField field : kEveryAccountField) {
    if (edit.changed[static_cast<size_t>(field)] && !SameField(edit.after, *existing, field)) {
      decision.kind = Decision::Kind::kConflict;
      decision.reasons.push_back("an account of this name is in the data bank already, with " +
                                 std::string(FieldOf(field).label) + " " +
                                 FieldText(*existing, field));
      return decision;
    }
  }
  return decision;  // added by an earlier run
}

Decision FromAssignments(const std::vector<FieldAssignment>& assignments,
                         const AccountRecord& now) {
  Decision decision;
  decision.record = now;
  for (const FieldAssignment& assignment : assignments) {
    // Assignments work in turn on one copy, so a later one sees what the earlier ones made. After
    // a refusal the copy may be half changed and must not be written.
    if (std::optional<std::string> refused = ApplyAssignment(assignment, decision.record)) {
      decision.kind = Decision::Kind::kRefused;
      decision.reasons.push_back(*refused);
      return decision;
    }
  }
  decision.kind = decision.record == now ? Decision::Kind::kAsAsked : Decision::Kind::kWrite;
  return decision;
}

}  // namespace

Decision Decide(const PlannedChange& change, const ChangeRules& rules, const AccountRecord* now) {
  if (change.index < 0) return ToAdd(*change.edit, now);
  Decision passed;
  passed.kind = Decision::Kind::kPassed;
  if (now == nullptr || now->NameView() != change.name) {
    passed.reasons.push_back("the record no longer holds the account");
    return passed;
  }
  if (change.edit != nullptr) return FromExport(*change.edit, rules.resolution, *now);
  if (rules.where != nullptr && !rules.where->Matches(*now, change.index + 1)) {
    passed.reasons.push_back("the account no longer matches --where");
    return passed;
  }
  // A change without an export row needs `rules.assignments` set; only `where` may be null.
  return FromAssignments(*rules.assignments, *now);
}

}  // namespace hord
