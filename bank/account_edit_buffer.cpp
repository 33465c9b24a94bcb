/*
 * Tracks which fields of the bank's account the operator changed and carries them through saving.
 * Begin snapshots the bank's values, Settle adds the differences to edited_, and Save hands the
 * bank those that still count. A conflicting save leaves the edit standing, so ResolveConflicts
 * can narrow it and rebase it for another Save.
 */
#include "bank/account_edit_buffer.h"

namespace hord {

AccountEditBuffer::AccountEditBuffer(DataBank& bank) : bank_(bank) { Begin(); }

void AccountEditBuffer::Restart() {
  edited_.reset();
  conflicts_.clear();
  Begin();
}

void AccountEditBuffer::Begin() {
  start_record_ = bank_.record();
  start_frac_time_ = bank_.frac_time_value();
  start_frac_byte_ = bank_.frac_byte_value();
}

void AccountEditBuffer::Settle() {
  for (AccountField field : kEveryAccountField) {
    bool edited = !SameField(start_record_, bank_.record(), field, Reading::kAsStored);
    // Judged by the bank's separate real value, which replaces the answer from the record's bytes.
    if (field == AccountField::kFracTimeCharge) {
      edited = !(start_frac_time_ == bank_.frac_time_value());
    }
    if (field == AccountField::kFracByteCharge) {
      edited = !(start_frac_byte_ == bank_.frac_byte_value());
    }
    if (edited) edited_.set(static_cast<size_t>(field));
  }
  // Comes after the comparison, or its tidying would be noted as the operator's edits.
  bank_.SettleEdits();
}

bool AccountEditBuffer::IsOwn(AccountField field) const {
  // edited_ only gathers fields over the passes, so one typed back to the value read drops out
  // here.
  return edited_[static_cast<size_t>(field)] &&
         !SameField(bank_.record(), bank_.compare_copy(), field, Reading::kAsStored);
}

AccountFieldSet AccountEditBuffer::Own() const {
  AccountFieldSet own;
  for (AccountField field : kEveryAccountField) own[static_cast<size_t>(field)] = IsOwn(field);
  return own;
}

RecordWrite AccountEditBuffer::Save() {
  const RecordWrite outcome = bank_.SaveMerged(Own(), conflicts_, door_record_);
  if (outcome == RecordWrite::kWritten) Restart();
  return outcome;
}

void AccountEditBuffer::ResolveConflicts(const std::vector<bool>& keep_own) {
  // A conflict without an answer keeps the operator's value.
  for (size_t i = 0; i < conflicts_.size() && i < keep_own.size(); ++i) {
    if (!keep_own[i]) edited_.reset(static_cast<size_t>(conflicts_[i]));
  }
  edited_ = Own();
  bank_.RebaseOn(door_record_, edited_);
  conflicts_.clear();
}

}  // namespace hord
