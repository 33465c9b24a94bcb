#include "bank/account_merge.h"

#include <algorithm>

namespace hord {
namespace {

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
  const Reading reading = by_bytes ? Reading::kAsStored : Reading::kAsRead;
  for (AccountField field : kEveryAccountField) {
    const size_t at = static_cast<size_t>(field);
    const bool door_wrote =
        by_bytes ? !SameBytes(base, door, field) : !SameField(base, door, field, Reading::kAsRead);
    bool take = false;
    if (own[at]) {
      const bool already = SameField(edited, door, field, reading);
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
