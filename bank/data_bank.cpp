#include "bank/data_bank.h"

#include <algorithm>
#include <optional>

#include "bank/account_changes.h"
#include "bank/account_merge.h"
#include "dos/strings.h"
#include "platform/refusal.h"

namespace hord {
namespace {

// Whole-file scans read this much at a time; single reads and writes touch only their record.
constexpr size_t kScanBufferBytes = 64 * 1024;
constexpr int64_t kLargestTotal = 2'147'483'647;

int32_t Clamped(int64_t total) { return static_cast<int32_t>(std::min(total, kLargestTotal)); }

// Scans read ahead while they run and drop the buffer when they end.
class ScanBuffer {
 public:
  explicit ScanBuffer(TypedFile& file) : file_(file) { file_.SetReadAhead(kScanBufferBytes); }
  ~ScanBuffer() { file_.SetReadAhead(0); }

 private:
  TypedFile& file_;
};

}  // namespace

Refusal BankFull(const std::string& before, const std::string& shown, const std::string& ending) {
  return Refusal(before, shown,
                 " is full: it holds the 32767 records that can be indexed." + ending);
}

Refusal BankTooLarge(const FileName& name, int64_t records) {
  return Refusal("The data bank ", name.DisplayText(),
                 " holds " + std::to_string(records) +
                     " records, more than the 32767 that can be indexed. It was not changed.");
}

DataBank::DataBank(FileSystem& files, FileName name, EmptyBankPolicy empty)
    : file_(files, std::move(name), AccountRecord::kSize) {
  BlankRecord();
  bool missing = !file_.Exists();
  if (missing) {
    file_.Rewrite(kPrivateMode);  // it will hold passwords
    file_.Close();
  }
  OpenFile();
  bool needs_empty_record =
      missing || (empty == EmptyBankPolicy::kAddEmptyRecord && last_index_ < 0);
  CloseFile();
  if (needs_empty_record) {
    // Locked, it stays empty, and the first read says so as it always did.
    wrote_empty_record_ = WriteCurrent() == RecordWrite::kWritten;
    OpenFile();
    CloseFile();
  }
}

void DataBank::LogChangesTo(ChangeLog& log) {
  change_log_ = &log;
  if (!wrote_empty_record_) return;
  wrote_empty_record_ = false;
  log.Note(file_.name(), "data bank given its empty record (record 1)");
}

DataBank::~DataBank() = default;  // a file left open by a failure closes with it

void DataBank::OpenFile() {
  file_.Reset(FileAccess::kReadWrite);
  // Taken at every open: the door may have grown the file since the last operation.
  int64_t records = file_.known_records();
  if (records > kMaxRecords) {
    file_.Close();
    throw BankTooLarge(file_.name(), records);
  }
  last_index_ = static_cast<int32_t>(records) - 1;
}

mode_t DataBank::PermissionBits() {
  OpenFile();
  mode_t bits = file_.PermissionBits();
  CloseFile();
  return bits;
}

void DataBank::CloseFile() {
  if (file_.is_open()) file_.Close();
}

void DataBank::BlankRecord() {
  record_ = AccountRecord::Empty();
  compare_copy_ = record_;
  stored_ = record_;
}

void DataBank::ReadCurrent() {
  OpenFile();
  ReadOpenRecord();
}

bool DataBank::ReadCurrentWithinFile() {
  OpenFile();
  // The count the open just took is the file as it is now; no extra size query. An emptied
  // file is left to the read, which fails as it always did.
  const bool shrunk = last_index_ >= 0 && current_index_ > last_index_;
  if (shrunk) GoTo(current_index_);
  ReadOpenRecord();
  return shrunk;
}

AccountRecord DataBank::AsShown(AccountRecord record) {
  record.SetNoviceMode(NoviceModeAsRead(record));
  record.Normalise();
  return record;
}

void DataBank::ReadOpenRecord() {
  AccountRecord read;
  file_.Seek(current_index_);
  file_.Read(read.bytes().data());
  CloseFile();
  TakeAsRead(read);
}

void DataBank::TakeAsRead(const AccountRecord& read) {
  stored_ = read;
  frac_time_value_ = UnpackReal(stored_.FracTimeCharge());
  frac_byte_value_ = UnpackReal(stored_.FracByteCharge());
  record_ = AsShown(stored_);
  compare_copy_ = record_;
}

// Only the bytes from the first to the last that differ from what was read under the lock: a
// door that writes the record without taking the lock, in the instant between that read and
// this write, keeps the fields it wrote unless they lie between two fields that change here.
void DataBank::WriteChangedBytes(const AccountRecord& on_disk, const AccountRecord& to_write) {
  const ChangedBytes changed = ChangedBytesOf(on_disk, to_write);
  if (changed.empty()) return;  // the record holds these very bytes already
  file_.WritePart(to_write.bytes().data(), changed.first, changed.end, on_disk.bytes().data());
}

template <typename Decide>
RecordWrite DataBank::WriteLocked(int32_t index, Decide decide) {
  OpenFile();
  // Where the host has no such locks the door's emulator gets none either: written as before.
  RecordLock lock = file_.LockRecords(index, 1);
  RecordWrite outcome = RecordWrite::kLocked;
  // A door that takes flock around its writes holds the whole file; the close lets it go.
  if (!lock.busy() && file_.TryFlock() != LockTry::kBusy) {
    std::optional<AccountRecord> on_disk;
    if (index <= last_index_) {
      file_.Seek(index);
      file_.Read(on_disk.emplace().bytes().data());
    }
    AccountRecord to_write;
    outcome = decide(on_disk ? &*on_disk : nullptr, to_write);
    if (outcome == RecordWrite::kWritten) {
      file_.Seek(index);
      if (on_disk) {
        WriteChangedBytes(*on_disk, to_write);
      } else {
        file_.Write(to_write.bytes().data());
      }
    }
  }
  lock.LeaveToClose();
  CloseFile();
  return outcome;
}

bool DataBank::SameAccount(const AccountRecord& on_disk) const {
  return on_disk.Name() == compare_copy_.Name();
}

RecordWrite DataBank::WriteCurrent() {
  if (current_index_ >= kMaxRecords) {
    throw BankFull("The data bank ", file_.name().DisplayText(), " Nothing was written.");
  }
  record_.Normalise();
  return WriteLocked(current_index_, [&](const AccountRecord*, AccountRecord& to_write) {
    to_write = record_;
    return RecordWrite::kWritten;
  });
}

RecordWrite DataBank::SaveMerged(const AccountFieldSet& own, std::vector<AccountField>& conflicts,
                                 AccountRecord& door) {
  AccountRecord written;
  AccountRecord replaced;  // the change log says what changed on disk
  RecordWrite outcome =
      WriteLocked(current_index_, [&](const AccountRecord* on_disk, AccountRecord& merged) {
        if (on_disk == nullptr || !SameAccount(*on_disk)) return RecordWrite::kMoved;
        AccountMerge merge = MergeAccount(stored_, *on_disk, record_, own, MergeBase::kBytesRead);
        conflicts = std::move(merge.conflicts);
        merged = merge.merged;
        if (!conflicts.empty()) {
          door = *on_disk;
          return RecordWrite::kConflict;
        }
        merged.Normalise();
        written = merged;
        replaced = *on_disk;
        return RecordWrite::kWritten;
      });
  // What was written counts as read from now on; the door's fields show in the buffer.
  if (outcome == RecordWrite::kWritten) {
    NoteChange(written, "saved", ChangeList(ChangedFields(replaced, written), false));
    TakeAsRead(written);
  }
  return outcome;
}

void DataBank::NoteChange(const AccountRecord& account, std::string_view what,
                          const std::string& fields) {
  if (change_log_ == nullptr) return;
  change_log_->Note(file_.name(), "account " + QuotedName(account.NameView()) + " (record " +
                                      std::to_string(current_index_ + 1) + ") " +
                                      std::string(what) + (fields.empty() ? "" : ": " + fields));
}

void DataBank::RebaseOn(const AccountRecord& door, const AccountFieldSet& keep) {
  const AccountRecord door_shown = AsShown(door);
  for (AccountField field : kEveryAccountField) {
    if (keep[static_cast<size_t>(field)]) continue;
    CopyField(door_shown, record_, field);
    if (field == AccountField::kFracTimeCharge) {
      frac_time_value_ = UnpackReal(door_shown.FracTimeCharge());
    }
    if (field == AccountField::kFracByteCharge) {
      frac_byte_value_ = UnpackReal(door_shown.FracByteCharge());
    }
  }
  stored_ = door;
  compare_copy_ = door_shown;
}

void DataBank::SettleEdits() {
  record_.SetPassword(UpperString(record_.Password()));
  uint8_t novice = UpperChar(record_.NoviceMode());
  record_.SetNoviceMode(novice == 'Y' || novice == 'N' ? novice : compare_copy_.NoviceMode());
  PackedReal packed;
  PackReal(frac_time_value_, packed);
  record_.SetFracTimeCharge(packed);
  PackReal(frac_byte_value_, packed);
  record_.SetFracByteCharge(packed);
}

bool DataBank::IsChanged() const {
  for (AccountField field : kEveryAccountField) {
    if (!SameField(record_, compare_copy_, field, Reading::kAsStored)) return true;
  }
  return false;
}

bool DataBank::FindByName(std::string_view name) {
  if (record_.NameView() == name) return true;
  int32_t remembered = current_index_;
  first_free_slot_ = 0;
  current_index_ = 0;
  OpenFile();
  {
    ScanBuffer scan(file_);
    // The count taken at the open marks the end, so the scan makes no size query per record.
    const int32_t records = last_index_ + 1;
    for (int32_t read = 0; read < records && record_.NameView() != name; ++read) {
      file_.Read(record_.bytes().data());
      if (record_.IsFreeSlot() && first_free_slot_ == 0) first_free_slot_ = current_index_;
      if (record_.NameView() != name) ++current_index_;
    }
  }
  CloseFile();
  if (record_.NameView() == name) {
    compare_copy_ = record_;  // the account found is the one a delete may remove
    return true;
  }
  current_index_ = remembered;
  return false;
}

bool DataBank::IsFull() { return last_index_ + 1 >= kMaxRecords; }

bool DataBank::TakeIfFree(int32_t index, const AccountRecord& record) {
  RecordLock lock = file_.LockRecords(index, 1);
  bool taken = false;
  if (!lock.busy()) {
    AccountRecord on_disk;
    file_.Seek(index);
    file_.Read(on_disk.bytes().data());
    taken = on_disk.IsFreeSlot();
    if (taken) {
      file_.Seek(index);
      file_.Write(record.bytes().data(), on_disk.bytes().data());
    }
  }
  return taken;
}

DataBank::EndTry DataBank::TryAppendAtEnd(const AccountRecord& record) {
  const int32_t end = last_index_ + 1;
  RecordLock lock = file_.LockRecords(end, 0);
  if (lock.busy()) return EndTry::kLocked;
  // A caller appended meanwhile is not written over: the new end is taken instead.
  if (file_.Size() != end) {
    lock.LeaveToClose();
    return EndTry::kGrew;
  }
  file_.Seek(end);
  file_.Write(record.bytes().data());
  current_index_ = end;
  lock.LeaveToClose();
  return EndTry::kAppended;
}

DataBank::Appended DataBank::AppendCurrent() {
  record_.Normalise();
  for (;;) {
    OpenFile();
    if (file_.TryFlock() == LockTry::kBusy) {
      CloseFile();
      return Appended::kLocked;
    }
    if (IsFull()) {
      CloseFile();
      return Appended::kFull;
    }
    const EndTry tried = TryAppendAtEnd(record_);
    if (tried == EndTry::kAppended) last_index_ = current_index_;
    CloseFile();
    if (tried == EndTry::kAppended) return Appended::kAppended;
    if (tried == EndTry::kLocked) return Appended::kLocked;
  }
}

void DataBank::SyncWritesAtEnd() { file_.SyncAtClose(false); }

void DataBank::SyncWrites() {
  OpenFile();
  file_.Sync();
  CloseFile();
}

RecordWrite DataBank::AddAccount(std::string_view name) {
  AccountRecord account = AccountRecord::Empty();
  account.SetName(name);
  account.Normalise();
  // Each open takes flock for the writes it makes; a door holding it keeps the account out.
  auto open_locked = [&] {
    OpenFile();
    if (file_.TryFlock() != LockTry::kBusy) return true;
    CloseFile();
    return false;
  };
  if (!open_locked()) return RecordWrite::kLocked;
  // The door may have put a caller into the slot while the operator was asked.
  bool added = false;
  for (int32_t index = first_free_slot_; index > 0 && index <= last_index_ && !added; ++index) {
    added = TakeIfFree(index, account);
    if (added) current_index_ = index;
  }
  while (!added) {
    if (IsFull()) {
      CloseFile();
      throw BankFull("The data bank ", file_.name().DisplayText(), " Nothing was written.");
    }
    switch (TryAppendAtEnd(account)) {
      case EndTry::kAppended:
        added = true;
        OpenFile();  // the count as it is now: with the new account and any caller after it
        break;
      case EndTry::kLocked:
        CloseFile();
        return RecordWrite::kLocked;
      case EndTry::kGrew:
        if (!open_locked()) return RecordWrite::kLocked;
        break;
    }
  }
  CloseFile();
  TakeAsRead(account);
  NoteChange(account, "added", "");
  return RecordWrite::kWritten;
}

RecordWrite DataBank::DeleteCurrent() {
  AccountRecord replaced;
  RecordWrite outcome =
      WriteLocked(current_index_, [&](const AccountRecord* on_disk, AccountRecord& to_write) {
        if (on_disk == nullptr || !SameAccount(*on_disk)) return RecordWrite::kMoved;
        replaced = *on_disk;
        to_write = AccountRecord::Empty();
        return RecordWrite::kWritten;
      });
  if (outcome == RecordWrite::kWritten) {
    // Said under the name it had, with what it held.
    NoteChange(replaced, "deleted",
               ChangeList(ChangedFields(replaced, AccountRecord::Empty()), false));
    BlankRecord();
  }
  return outcome;
}

BalanceSums DataBank::SumBalances() {
  int64_t time_total = 0;
  int64_t byte_total = 0;
  BalanceSums sums;
  int32_t remembered = current_index_;
  current_index_ = 0;
  OpenFile();
  {
    ScanBuffer scan(file_);
    for (int32_t read = 0; read <= last_index_; ++read) {
      file_.Read(record_.bytes().data());
      // A blank or negative balance counts as 0, as Normalise would make it.
      int16_t time = record_.TimeBalance();
      if (time > 0 && time != AccountRecord::kBlank16) {
        ++sums.time_accounts;
        time_total += time;
      }
      int32_t bytes = record_.ByteBalance();
      if (bytes > 0 && bytes != AccountRecord::kBlank32) {
        ++sums.byte_accounts;
        byte_total += bytes;
      }
    }
    record_.Normalise();
  }
  CloseFile();
  current_index_ = remembered;
  sums.time_total = Clamped(time_total);
  sums.byte_total = Clamped(byte_total);
  return sums;
}

int32_t DataBank::BalanceField(BalanceSelector selector) const {
  switch (selector) {
    case BalanceSelector::kTimeBalance:
      return record_.TimeBalance();
    case BalanceSelector::kByteBalance:
      return record_.ByteBalance();
    case BalanceSelector::kBytesStored:
      return record_.BytesStored();
    case BalanceSelector::kBytesUsed:
      return record_.BytesUsed();
    case BalanceSelector::kTimeStored:
      return record_.TimeStored();
    case BalanceSelector::kTimeUsed:
      return record_.TimeUsed();
  }
  return 0;
}

void DataBank::AddToBalance(BalanceSelector selector, int16_t amount) {
  if (selector == BalanceSelector::kTimeBalance) {
    // 16-bit arithmetic as stored: a sum past 32767 wraps, as it always did.
    uint16_t sum = static_cast<uint16_t>(static_cast<uint16_t>(record_.TimeBalance()) +
                                         static_cast<uint16_t>(amount));
    int16_t balance = static_cast<int16_t>(sum);
    record_.SetTimeBalance(balance == AccountRecord::kBlank16 ? AccountRecord::kBlank16 + 1
                                                              : balance);
  } else if (selector == BalanceSelector::kByteBalance) {
    uint32_t sum = static_cast<uint32_t>(record_.ByteBalance()) +
                   static_cast<uint32_t>(static_cast<int32_t>(amount));
    int32_t balance = static_cast<int32_t>(sum);
    record_.SetByteBalance(balance == AccountRecord::kBlank32 ? AccountRecord::kBlank32 + 1
                                                              : balance);
  }
}

void DataBank::GoTo(int32_t index) {
  if (index < 0) {
    current_index_ = 0;
  } else {
    current_index_ = std::min(index, last_index_);
  }
}

void DataBank::NextRecord() {
  if (current_index_ < last_index_) ++current_index_;
}

void DataBank::PriorRecord() { --current_index_; }

void DataBank::NextTen() { current_index_ += 10; }

void DataBank::PriorTen() { current_index_ -= 10; }

}  // namespace hord
