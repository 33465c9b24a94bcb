// The account editor's edit of the account a `DataBank` read last: which fields the operator
// changed (told from the tidying `DataBank::SettleEdits` does), the save merged with what the
// door wrote since, and the fields both changed with the operator's answers to them.
//
// It lives from a read of the account to the next read: made after `ReadCurrent` (or
// `Restart`ed then), `Begin` before each pass of the form, `Settle` after it, then `Save`.
#pragma once

#include <vector>

#include "bank/account_merge.h"
#include "bank/data_bank.h"

namespace hord {

class AccountEditBuffer {
 public:
  // An edit of the account the bank read last, nothing changed yet; `Begin` is taken.
  explicit AccountEditBuffer(DataBank& bank);

  // The account was read again: no field is the operator's any longer.
  void Restart();
  // What the form opens with, so that what it changes can be told afterwards.
  void Begin();
  // Notes as the operator's own every field that differs from what the form opened with,
  // then settles the buffer as it is stored (`DataBank::SettleEdits`).
  void Settle();

  // The bank's `SaveMerged` of the operator's fields. After kWritten the record written counts
  // as read, and the edit starts again on it.
  [[nodiscard]] RecordWrite Save();
  // The fields of the last kConflict, and the record as the door had left it then.
  const std::vector<AccountField>& conflicts() const { return conflicts_; }
  const AccountRecord& door_record() const { return door_record_; }
  // One answer per conflict: true keeps the operator's value, false takes the door's. Then
  // the door's record counts as the one read: every field the operator did not keep as his own
  // shows the door's value, and the next `Save` merges against it.
  void ResolveConflicts(const std::vector<bool>& keep_own);

 private:
  // The operator changed the field, and it still differs from the one read.
  bool IsOwn(AccountField field) const;
  AccountFieldSet Own() const;

  DataBank& bank_;
  AccountRecord start_record_;
  Real6 start_frac_time_;
  Real6 start_frac_byte_;
  AccountFieldSet edited_;  // noted by `Settle`
  std::vector<AccountField> conflicts_;
  AccountRecord door_record_;
};

}  // namespace hord
