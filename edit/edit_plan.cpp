/*
 * Works out which bank record each requested change belongs to, from a snapshot of the bank.
 * Export rows go through narrowing passes: by record number and name, then by exact name among the
 * records left over, then by name without trailing spaces. `taken` runs through all the passes so
 * that a record claimed by number is not offered again by name. Rows that cannot be paired become
 * conflicts, while the plans for `set` come from a filter or a typed name and refuse by throwing
 * or simply hold no change.
 */
#include "edit/edit_plan.h"

#include <algorithm>
#include <map>

#include "bank/account_changes.h"
#include "bank/name_match.h"
#include "platform/refusal.h"

namespace hord {
namespace {

// The name "*" marks a deleted record, which a filter must not pick up.
bool IsDeleted(const AccountRecord& record) { return record.NameView() == "*"; }

// The rows of one name not matched by number, and the records of that name no row took.
struct Twins {
  std::vector<const AccountEdit*> rows;
  std::vector<int32_t> records;
};

std::string_view WithoutTrailingSpaces(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

// Pairs each name's rows with its records in file order; a name held by as many records as
// rows name it pairs, any other is a conflict for each of its rows.
void PairTwins(std::map<std::string, Twins>& moved, const std::vector<AccountRecord>& bank,
               const std::string& after_name, EditPlan& plan) {
  for (auto& [name, twins] : moved) {
    // In the order BEFORE had them, which was file order then.
    std::sort(twins.rows.begin(), twins.rows.end(),
              [](const AccountEdit* a, const AccountEdit* b) { return a->record < b->record; });
    // Position decides the pairing: rows for records 3 and 7, with the name now at indexes 1 and
    // 8, pair as 3 with 1 and 7 with 8. The indexes need no sorting because both collecting loops
    // run upwards through the bank.
    if (twins.rows.size() == twins.records.size()) {
      for (size_t i = 0; i < twins.rows.size(); ++i) {
        const int32_t record = twins.records[i];
        plan.changes.push_back({record, bank[static_cast<size_t>(record)].Name(), twins.rows[i]});
      }
      continue;
    }
    for (const AccountEdit* row : twins.rows) {
      const std::string where = after_name + " line " + std::to_string(row->after_line);
      if (twins.records.empty()) {
        plan.conflicts.push_back({where, name,
                                  "the account of record " + std::to_string(row->record) +
                                      " is no longer in the data bank"});
      } else {
        plan.conflicts.push_back(
            {where, name,
             "the account has moved from record " + std::to_string(row->record) + ", and " +
                 std::to_string(twins.records.size()) +
                 " records now hold its name: which one it is cannot be told"});
      }
    }
  }
}

}  // namespace

std::string EditConflict::Text() const {
  return where + ", account " + QuotedName(name) + ": " + reason;
}

std::string WhereOf(const PlannedChange& change, const std::string& after_name) {
  // An account to add has index -1 but also has an export row, so it leaves here and "record 0" is
  // never shown.
  if (change.edit != nullptr)
    return after_name + " line " + std::to_string(change.edit->after_line);
  return "record " + std::to_string(change.index + 1);
}

EditPlan PlanExportEdits(const ExportEdits& edits, const std::vector<AccountRecord>& bank,
                         const std::string& after_name) {
  EditPlan plan;
  std::vector<bool> taken(bank.size(), false);
  std::map<std::string, Twins> moved;
  std::vector<const AccountEdit*> adds;
  for (const AccountEdit& edit : edits.edits) {
    // Record 0 marks an account to add. It must leave before the index is worked out, since record
    // numbers count from 1.
    if (edit.record == 0) {
      adds.push_back(&edit);
      continue;
    }
    const std::string name = edit.before.Name();
    const size_t index = static_cast<size_t>(edit.record) - 1;
    // A rename a run before made already: the account holds AFTER's name.
    const bool renamed = edit.changed[static_cast<size_t>(AccountField::kName)] &&
                         index < bank.size() && bank[index].NameView() == edit.after.NameView();
    if (index < bank.size() && (bank[index].NameView() == name || renamed)) {
      taken[index] = true;
      // The name kept is the bank's present one, AFTER's if the rename was already made, because
      // `Decide` compares the record with it later. The plan points into `edits`, which must
      // outlive it.
      plan.changes.push_back({static_cast<int32_t>(index), bank[index].Name(), &edit});
    } else {
      moved[name].rows.push_back(&edit);
    }
  }
  // Runs only after every row has been tried by number; earlier, a moved row could be offered a
  // record that a later row claims by number.
  if (!moved.empty()) {
    for (size_t index = 0; index < bank.size(); ++index) {
      if (taken[index]) continue;
      auto twins = moved.find(std::string(bank[index].NameView()));
      if (twins != moved.end()) twins->second.records.push_back(static_cast<int32_t>(index));
    }
  }
  // A name no record holds as the rows give it may be one a spreadsheet trimmed (an undo's
  // BEFORE may be its file): looked for without trailing spaces, at the row's record and then
  // among the records that no row names exactly.
  std::map<std::string, Twins> trimmed;
  // Names that no free record holds are erased as the loop goes, so `moved` ends up with just the
  // names that have exact candidates.
  for (auto twins = moved.begin(); twins != moved.end();) {
    if (!twins->second.records.empty()) {
      ++twins;
      continue;
    }
    const std::string name(WithoutTrailingSpaces(twins->first));
    for (const AccountEdit* row : twins->second.rows) {
      const size_t index = static_cast<size_t>(row->record) - 1;
      if (index < bank.size() && !taken[index] &&
          WithoutTrailingSpaces(bank[index].NameView()) == name &&
          !moved.contains(bank[index].Name())) {
        // Claimed at once, so that the pass below does not count this record as a candidate for
        // another row.
        taken[index] = true;
        plan.changes.push_back({static_cast<int32_t>(index), bank[index].Name(), row});
      } else {
        // Names that differ only in trailing spaces share one group here, so their rows are
        // counted and paired together.
        trimmed[name].rows.push_back(row);
      }
    }
    twins = moved.erase(twins);
  }
  if (!trimmed.empty()) {
    for (size_t index = 0; index < bank.size(); ++index) {
      const std::string stored = bank[index].Name();
      // A record whose exact name is still in `moved` belongs to that group; counting it here too
      // could pair it twice.
      if (taken[index] || moved.contains(stored)) continue;
      auto twins = trimmed.find(std::string(WithoutTrailingSpaces(stored)));
      if (twins != trimmed.end()) twins->second.records.push_back(static_cast<int32_t>(index));
    }
  }
  PairTwins(moved, bank, after_name, plan);
  PairTwins(trimmed, bank, after_name, plan);
  // The passes append in no common order. The adds come after the sort, as their index of -1 would
  // put them first.
  std::sort(plan.changes.begin(), plan.changes.end(),
            [](const PlannedChange& a, const PlannedChange& b) { return a.index < b.index; });
  for (const AccountEdit* add : adds) plan.changes.push_back({-1, add->after.Name(), add});
  return plan;
}

EditPlan PlanWhere(const WhereFilter& where, const std::vector<AccountRecord>& bank) {
  EditPlan plan;
  for (size_t index = 0; index < bank.size(); ++index) {
    const AccountRecord& record = bank[index];
    if (IsDeleted(record) || !where.Matches(record, static_cast<int32_t>(index) + 1)) continue;
    plan.changes.push_back({static_cast<int32_t>(index), record.Name(), nullptr});
  }
  return plan;
}

EditPlan PlanNamed(const std::string& typed, bool typed_in_cp437,
                   const std::vector<AccountRecord>& bank) {
  NameLookup lookup(TypedName(typed, typed_in_cp437));
  for (size_t index = 0; index < bank.size(); ++index) {
    lookup.Offer(bank[index].NameView(), static_cast<int64_t>(index));
  }
  // Quoted once for both refusals below that show what was typed.
  const std::string shown = QuotedName(TypedName(typed, typed_in_cp437).cp437());
  switch (lookup.outcome()) {
    case NameLookup::Outcome::kNone:
      throw Refusal("No account of the data bank is named ", shown, ". Nothing was changed.");
    case NameLookup::Outcome::kAmbiguous: {
      // Text and names in turn, so that no byte of a name acts on the terminal.
      std::vector<std::string> pieces = {"The name ", shown, " finds several accounts: "};
      for (const NameLookup::Candidate& candidate : lookup.candidates()) {
        // The first three pieces are the opening, so a comma goes before each candidate but the
        // first. This also keeps text and names alternating.
        if (pieces.size() > 3) pieces.push_back(", ");
        pieces.push_back(QuotedName(candidate.stored_name));
      }
      pieces.push_back(". Type the name exactly. Nothing was changed.");
      throw Refusal(std::move(pieces));
    }
    case NameLookup::Outcome::kFound:
      break;
  }
  const NameLookup::Candidate& found = lookup.found();
  // One stored name can still stand in several records, and changing the first would be a guess.
  // The message counts from 1, as `record=N` does: indexes 4 and 8 show as "5, 9".
  if (found.records.size() > 1) {
    std::string records;
    for (int64_t record : found.records) {
      records += (records.empty() ? "" : ", ") + std::to_string(record + 1);
    }
    throw Refusal("The account ", QuotedName(found.stored_name),
                  " is in records " + records +
                      ". Choose one with set --where record=N. Nothing was changed.");
  }
  EditPlan plan;
  // With no export row, `Decide` will apply the run's assignments to this record.
  plan.changes.push_back({static_cast<int32_t>(found.records[0]), found.stored_name, nullptr});
  return plan;
}

}  // namespace hord
