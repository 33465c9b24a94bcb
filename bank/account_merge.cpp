#include "bank/account_merge.h"

#include <algorithm>

#include "dos/strings.h"

namespace hord {
namespace {

// By value, a password is the same in any case: the save upper-cases it, and an export's
// BEFORE may be the sysop's own file as typed (an undo's). So is the novice flag when asking
// whether the door changed it; whether a record holds the edited flag already is asked as
// the programs read it, where a stored 'n' is Y.
bool SameInAnyCase(const AccountRecord& a, const AccountRecord& b, AccountField field) {
  return UpperString(a.Text(field)) == UpperString(b.Text(field));
}

bool DoorKeptValue(const AccountRecord& base, const AccountRecord& door, AccountField field) {
  if (SameField(base, door, field, Reading::kAsRead)) return true;
  return (field == AccountField::kPassword || field == AccountField::kNoviceMode) &&
         SameInAnyCase(base, door, field);
}

bool HoldsValue(const AccountRecord& edited, const AccountRecord& door, AccountField field) {
  if (SameField(edited, door, field, Reading::kAsRead)) return true;
  return field == AccountField::kPassword && SameInAnyCase(edited, door, field);
}

bool SameBytes(const AccountRecord& a, const AccountRecord& b, AccountField field) {
  const RecordField& f = FieldOf(field);
  return std::equal(a.bytes().begin() + f.offset, a.bytes().begin() + f.end(),
                    b.bytes().begin() + f.offset);
}

}  // namespace

void CopyField(const AccountRecord& from, AccountRecord& to, AccountField field) {
  const RecordField& f = FieldOf(field);
  std::copy(from.bytes().begin() + f.offset, from.bytes().begin() + f.end(),
            to.bytes().begin() + f.offset);
}

ChangedBytes ChangedBytesOf(const AccountRecord& old_record, const AccountRecord& new_record) {
  const auto& old_bytes = old_record.bytes();
  const auto& new_bytes = new_record.bytes();
  size_t first = 0;
  while (first < new_bytes.size() && old_bytes[first] == new_bytes[first]) ++first;
  if (first == new_bytes.size()) return {first, first};
  size_t end = new_bytes.size();
  while (old_bytes[end - 1] == new_bytes[end - 1]) --end;
  return {first, end};
}

AccountMerge MergeAccount(const AccountRecord& base, const AccountRecord& door,
                          const AccountRecord& edited, const AccountFieldSet& own, MergeBase kind,
                          bool take_own_in_conflict) {
  AccountMerge merge{door, {}, {}};  // the reserved bytes too stay as the door has them
  const bool by_bytes = kind == MergeBase::kBytesRead;
  // The editor compares what its buffer holds; values from an export compare as read.
  for (AccountField field : kEveryAccountField) {
    const size_t at = static_cast<size_t>(field);
    const bool door_wrote =
        by_bytes ? !SameBytes(base, door, field) : !DoorKeptValue(base, door, field);
    bool take = false;
    if (own[at]) {
      const bool already = by_bytes ? SameField(edited, door, field, Reading::kAsStored)
                                    : HoldsValue(edited, door, field);
      if (door_wrote && !already) {
        merge.conflicts.push_back(field);
        take = take_own_in_conflict;
      } else {
        // By value, a field that holds the edited value already keeps its bytes.
        take = by_bytes || !already;
      }
    } else {
      take = by_bytes && !door_wrote;
    }
    if (take) {
      CopyField(edited, merge.merged, field);
      merge.written.set(at);
    }
  }
  return merge;
}

}  // namespace hord
