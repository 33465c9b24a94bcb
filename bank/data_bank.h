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

#include <cstdint>
#include <string>
#include <string_view>

#include "bank/account_record.h"
#include "bank/packed_real.h"
#include "platform/file_name.h"
#include "platform/refusal.h"
#include "platform/typed_file.h"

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
  kLocked,  // another program holds the record locked; nothing was written
  kMoved,   // the record no longer holds the account that was read; nothing was written
};

struct BalanceSums {
  int32_t time_total = 0;  // each total clamped to 2,147,483,647, never wrapped
  int32_t byte_total = 0;
  int32_t time_accounts = 0;
  int32_t byte_accounts = 0;
};

// The refusal of a file of `records` records, more than can be indexed.
Refusal BankTooLarge(const FileName& name, int64_t records);

// A record as every read leaves it in the buffer: a NoviceMode other than Y or N read as Y, and
// the blank-marker rule applied (`AccountRecord::Normalise`).
void SettleAsRead(AccountRecord& record);

class DataBank {
 public:
  static constexpr int32_t kMaxRecords = 32767;

  // Open: creates a missing file holding the empty record, and reads the record count.
  explicit DataBank(FileName name, EmptyBankPolicy empty = EmptyBankPolicy::kLeaveAsIs);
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
  // The editor's save: under a lock on the record, writes the buffer at the index only while
  // the record there still holds the account that was read (the same name); a sort or purge
  // run meanwhile may have moved the accounts, and a record that is gone or holds another
  // account is left as it is (kMoved).
  [[nodiscard]] RecordWrite WriteCurrentIfUnmoved();
  // The operator's edits as they are stored: the password upper-cased, a NoviceMode other than
  // Y or N (after upper-casing) put back to the one read, the two fractional values packed
  // into the buffer.
  void SettleEdits();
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
  // CurrentIndex + 1 without the LastIndex limit, so that an import can append.
  void StepForward();
  void PriorRecord();
  void NextTen();
  void PriorTen();

  // The record buffer and the two fractional charges as the editor edits them.
  AccountRecord& record() { return record_; }
  const AccountRecord& record() const { return record_; }
  Real6& frac_time_value() { return frac_time_value_; }
  Real6& frac_byte_value() { return frac_byte_value_; }
  int32_t first_free_slot() const { return first_free_slot_; }
  const FileName& file_name() const { return file_.name(); }
  // The file's permission bits, for files made from it that hold what it holds.
  mode_t PermissionBits();

 private:
  void OpenFile();
  void CloseFile();
  // The rest of a read once the file is open at a valid count.
  void ReadOpenRecord();
  // Writes `record` at `index` of the open file under a lock on it, when `still_ours` (given
  // the record on disk, read under the lock) allows. Closes the file.
  template <typename Check>
  RecordWrite WriteLocked(int32_t index, const AccountRecord& record, Check still_ours);
  // Under the lock taken, the record at `index` is a free slot: it is written there.
  bool TakeIfFree(int32_t index, const AccountRecord& record);
  // The record read last holds the same account as `on_disk`.
  bool SameAccount(const AccountRecord& on_disk) const;

  TypedFile file_;
  int32_t current_index_ = 0;
  int32_t last_index_ = -1;
  int32_t first_free_slot_ = 0;
  AccountRecord record_;
  AccountRecord compare_copy_;
  Real6 frac_time_value_;
  Real6 frac_byte_value_;
};

}  // namespace hord
