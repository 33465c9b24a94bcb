// How an edit of an account meets what the door wrote while it was being made, field by field,
// from three versions: the base the edit started from, the door's record as it is now, and the
// edited values. No file is touched; the account editor's save and HordEdit both decide here.
//
//   a field the edit did not change      keeps the door's bytes
//   a field the edit changed             takes the edited value, unless the door changed it
//                                        too, to another value: a conflict, which keeps the
//                                        door's bytes until the caller decides it
//   a field already holding the edited value (by value) is no conflict, whoever wrote it
#pragma once

#include <bitset>
#include <vector>

#include "bank/account_record.h"

namespace hord {

// The fields of an account, by `AccountField`.
using AccountFieldSet = std::bitset<kAccountFields.size()>;

// What the base is, which says how a change of the door's is seen.
enum class MergeBase : uint8_t {
  // The bytes the editor read from the file: any write of the door to a field shows, and a
  // field the door left as read takes the edited record's bytes (the editor's tidying).
  kBytesRead,
  // Values, as an export gives them: the door changed a field when its value differs, and the
  // edited record's other fields are never used.
  kValues,
};

// The field's bytes of `from` into `to`.
void CopyField(const AccountRecord& from, AccountRecord& to, AccountField field);

// The bytes from the first to the last that differ between two versions of a record; empty
// (first == end) when none does. A write of only these keeps a door's write to the others.
struct ChangedBytes {
  size_t first = 0;
  size_t end = 0;
  bool empty() const { return first == end; }
};
ChangedBytes ChangedBytesOf(const AccountRecord& old_record, const AccountRecord& new_record);

struct AccountMerge {
  AccountRecord merged;                 // the door's record with the edited fields in it
  std::vector<AccountField> conflicts;  // in record order
  AccountFieldSet written;              // the fields `merged` takes from the edited record
};

// `own`: the fields the edit changed. `take_own_in_conflict` decides every conflict at once:
// true takes the edited value (and lists the field still), false keeps the door's.
AccountMerge MergeAccount(const AccountRecord& base, const AccountRecord& door,
                          const AccountRecord& edited, const AccountFieldSet& own, MergeBase kind,
                          bool take_own_in_conflict = false);

}  // namespace hord
