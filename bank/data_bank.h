// The account data bank: the one way both programs reach the file of account records.
//
// The door uses the same file on other nodes while these tools run, so the file is never held
// open between two operations: each one opens it, reads or writes, and closes it again. There
// is one record buffer; `ReadCurrent` fills it, the caller changes it, `SettleEdits` brings the
// changes into the stored form, `IsChanged` tells whether the buffer differs from the copy
// taken at the read, and `WriteCurrent` writes it back.
//
// Failures of the file operations raise the numbered run-time error. A file of more than
// 32,767 records cannot be indexed and is refused (`Refusal`) by every operation that opens it.
#pragma once

#include <sys/types.h>

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bank/account_merge.h"
#include "bank/account_record.h"
#include "bank/packed_real.h"
#include "platform/change_log.h"
#include "platform/files/file_name.h"
#include "platform/files/typed_file.h"
#include "platform/refusal.h"

namespace hord {

// What `Open` does with an existing file of zero length. A missing file always gets the empty
// record, so that it holds one record.
enum class EmptyBankPolicy { kLeaveAsIs, kAddEmptyRecord };

// The counters `BalanceField` reads; `AddToBalance` adds to the first two only.
enum class BalanceSelector : uint8_t {
  kTimeBalance,
  kByteBalance,
  kBytesStored,
  kBytesUsed,
  kTimeStored,
  kTimeUsed,
};

// What became of a write of one record.
enum class RecordWrite {
  kWritten,
  kLocked,    // another program holds the record locked; nothing was written
  kMoved,     // the record no longer holds the account that was read; nothing was written
  kConflict,  // the door changed a field the operator changed too; nothing was written
};

struct BalanceSums {
  int32_t time_total = 0;  // each total clamped to 2,147,483,647, never wrapped
  int32_t byte_total = 0;
  int32_t time_accounts = 0;
  int32_t byte_accounts = 0;
};

// The refusal of a file of `records` records, more than can be indexed.
Refusal BankTooLarge(const FileName& name, int64_t records);
// The refusal of an append to a bank that holds all the records that can be indexed, shown as
// `before` then `shown` (a name) then what the caller says of the outcome in `ending`.
Refusal BankFull(const std::string& before, const std::string& shown, const std::string& ending);

class DataBank {
 public:
  static constexpr int32_t kMaxRecords = 32767;

  // A record as the programs read it (the editor shows it, HordSort copies it): NoviceMode Y
  // unless Y or N, the blank markers and negative counters as 0.
  static AccountRecord AsShown(AccountRecord record);

  // Open: creates a missing file holding the empty record, and reads the record count.
  DataBank(FileSystem& files, FileName name, EmptyBankPolicy empty = EmptyBankPolicy::kLeaveAsIs);
  ~DataBank();  // Close
  DataBank(const DataBank&) = delete;
  DataBank& operator=(const DataBank&) = delete;

  void ReadCurrent();
  // The editor's read: when the file has shrunk below the index since the count was last taken
  // (a purge by HordSort meanwhile), the index goes to the new last record, as `GoTo` would
  // put it, and that record is read; the answer is true then. Otherwise the same as
  // `ReadCurrent`, with the same file calls.
  bool ReadCurrentWithinFile();
  // Writes the buffer at the index under a lock on that record; a record another program
  // holds locked is not written (kLocked).
  [[nodiscard]] RecordWrite WriteCurrent();
  // The operator's edits as they are stored: the password upper-cased, a NoviceMode other than
  // Y or N (after upper-casing) put back to the one read, the two fractional values packed
  // into the buffer.
  void SettleEdits();

  // The buffer saved, merged with what the door wrote since the read (the account editor's
  // save; bank/account_edit_buffer.h keeps which fields are the operator's, `own`). Under a
  // lock on the record it reads the record again: a record that no longer holds the account
  // read (another name: a sort or purge moved the accounts) is left alone (kMoved). The fields
  // of `own` are written, the others keep what the door wrote meanwhile (the tidying of
  // `SettleEdits` applies where the door wrote nothing); a field both changed, to different
  // values, writes nothing (kConflict): `conflicts` gets those fields and `door` the record as
  // the door has it.
  [[nodiscard]] RecordWrite SaveMerged(const AccountFieldSet& own,
                                       std::vector<AccountField>& conflicts, AccountRecord& door);
  // After a kConflict: `door` counts as the record read, and the buffer shows its values in
  // every field but those of `keep`.
  void RebaseOn(const AccountRecord& door, const AccountFieldSet& keep);
  // The buffer as the last read left it, after the read's corrections.
  const AccountRecord& compare_copy() const { return compare_copy_; }
  // The buffer against the copy taken by the last read; the fractional charges compare as
  // shown at three decimals.
  bool IsChanged() const;
  // Exact, case-sensitive search for the whole name; on success the record is current.
  bool FindByName(std::string_view name);
  // Call right after a `FindByName` that failed: the account goes to the free slot that search
  // met if it is still free when written, else to the next free one after it, else at the end
  // (kLocked when another program holds the end locked). A slot another program holds locked
  // is not free. Refused when the bank already holds 32,767 records and has no free slot.
  [[nodiscard]] RecordWrite AddAccount(std::string_view name);
  bool IsFull();  // true when no record can be appended
  // The buffer appended at the real end of the file as it is now, under a lock of the range
  // from the end on and `flock`, never over a record another program appended meanwhile; the
  // new record is current. Another program holding the end (or the file's flock) answers
  // kLocked, a file of 32,767 records kFull; nothing is written then.
  enum class Appended { kAppended, kLocked, kFull };
  [[nodiscard]] Appended AppendCurrent();
  // From now on the writes wait at each close for `SyncWrites` to put them on the disk, for
  // runs of many writes (an import); until then a crash may lose them.
  void SyncWritesAtEnd();
  void SyncWrites();
  // The record at the index becomes the empty record, under a lock on it, while it still holds
  // the account that was read (else kMoved).
  [[nodiscard]] RecordWrite DeleteCurrent();
  // The buffer and the compare copy become the empty record.
  void BlankRecord();
  BalanceSums SumBalances();

  std::string ReadName() const { return record_.Name(); }
  void SetName(std::string_view name) { record_.SetName(name); }
  std::string ReadLastOnDate() const { return record_.DateField(AccountRecord::Date::kLastOn); }
  // The 16-bit counters sign-extended.
  int32_t BalanceField(BalanceSelector selector) const;
  // To TimeBalance or ByteBalance, stepping over the blank marker; any other selector does
  // nothing.
  void AddToBalance(BalanceSelector selector, int16_t amount);

  int32_t CurrentIndex() const { return current_index_; }
  int32_t LastIndex() const { return last_index_; }
  void GoTo(int32_t index);
  void NextRecord();
  void PriorRecord();
  void NextTen();
  void PriorTen();

  // The record buffer and the two fractional charges as the editor edits them.
  AccountRecord& record() { return record_; }
  const AccountRecord& record() const { return record_; }
  // The record as the file held it at the last read, before the read's corrections: what a
  // purge keeps, so that a restore gives back the very bytes the door wrote.
  const AccountRecord& stored_record() const { return stored_; }
  Real6& frac_time_value() { return frac_time_value_; }
  Real6& frac_byte_value() { return frac_byte_value_; }
  int32_t first_free_slot() const { return first_free_slot_; }
  const FileName& file_name() const { return file_.name(); }
  // The file's permission bits, for files made from it that hold what it holds.
  mode_t PermissionBits();
  // From now on each account saved, added or deleted gets its line in `log`, with the fields
  // the write changed on disk; the empty record the open wrote, if it did, gets one at once.
  void LogChangesTo(ChangeLog& log);

 private:
  void OpenFile();
  void CloseFile();
  // The rest of a read once the file is open at a valid count.
  void ReadOpenRecord();
  // The change log's line on `account`, at the index.
  void NoteChange(const AccountRecord& account, std::string_view what, const std::string& fields);
  // `read` (its bytes as on disk) becomes the record read: the buffer, the compare copy and
  // the fractional values; no field is the operator's own.
  void TakeAsRead(const AccountRecord& read);
  // Writes `record` at `index` of the open file under a lock on it, when `still_ours` (given
  // the record on disk, read under the lock) allows. Closes the file.
  // Under a lock on the record at `index` of the file, `decide` is given the record there
  // (null past the end) and the record to write; kWritten from it writes that record. Opens and
  // closes the file.
  template <typename Decide>
  RecordWrite WriteLocked(int32_t index, Decide decide);
  void WriteChangedBytes(const AccountRecord& on_disk, const AccountRecord& to_write);
  // One try at writing `record` at the end of the open file, whose count the open took: under
  // a lock of the range from that end on, while the end is still there (else kGrew: the file
  // is to be opened again for its count). The file is closed next, which lets the lock go.
  enum class EndTry { kAppended, kLocked, kGrew };
  EndTry TryAppendAtEnd(const AccountRecord& record);
  // Under the lock taken, the record at `index` is a free slot: it is written there.
  bool TakeIfFree(int32_t index, const AccountRecord& record);
  // The record read last holds the same account as `on_disk`.
  bool SameAccount(const AccountRecord& on_disk) const;

  TypedFile file_;
  int32_t current_index_ = 0;
  int32_t last_index_ = -1;
  int32_t first_free_slot_ = 0;
  AccountRecord record_;
  AccountRecord stored_;  // the bytes of the last read (or write), before any tidying
  AccountRecord compare_copy_;
  Real6 frac_time_value_;
  Real6 frac_byte_value_;
  ChangeLog* change_log_ = nullptr;
  bool wrote_empty_record_ = false;  // by the open, not yet in a change log
};

}  // namespace hord
