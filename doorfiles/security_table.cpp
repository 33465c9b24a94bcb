#include "doorfiles/security_table.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "dos/door_file.h"
#include "dos/file_exists.h"
#include "dos/line_output.h"
#include "dos/numbers.h"
#include "dos/strings.h"
#include "dos/wait_within.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/file_ops.h"
#include "platform/files/replacement_file.h"
#include "platform/files/rewrite_lock.h"
#include "platform/files/write_lease.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

// True when the digits of `text`, read as one number, do not pass `limit`.
bool DigitsFit(const std::string& text, uint64_t limit) {
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > limit) return false;
  }
  return true;
}

std::string MaximumText(const Real6& value) { return RealToText(value, 10, 0); }

constexpr int64_t kMaxRecords = 32767;  // record numbers are 16-bit

// The first byte of an existing table, none when it is empty, and its size in bytes.
struct TableStart {
  std::optional<uint8_t> marker;
  int64_t bytes = 0;
};

TableStart StartOf(FileSystem& files, const FileName& name) {
  TypedFile probe(files, name, 1);
  probe.Reset(FileAccess::kRead);
  TableStart start;
  start.bytes = probe.Size();
  if (start.bytes > 0) {
    uint8_t byte;
    probe.Read(&byte);
    start.marker = byte;
  }
  probe.Close();
  return start;
}

TableStart StartOf(const RewriteLock& lock, const FileName& name) {
  TableStart start;
  start.bytes = static_cast<int64_t>(lock.info().st_size);
  uint8_t byte;
  FileResult got = lock.fd().ReadFullyAt(&byte, 1, 0);
  if (got.failed()) RaiseRunTimeError(kDiskReadError, "read", name.DisplayText());
  if (got.moved == 1) start.marker = byte;
  return start;
}

size_t RecordSizeOf(uint8_t marker) {
  if (marker == SecurityRecord::kMarker) return SecurityRecord::kSize;
  return marker == SecurityRecord::kMarker22 ? SecurityRecord::kSize22 : SecurityRecord::kSizeOld;
}

// A table longer than its record numbers can count is neither converted nor edited.
void RefuseTooLarge(const FileName& name, const TableStart& start) {
  int64_t records = start.bytes / static_cast<int64_t>(RecordSizeOf(*start.marker));
  if (records <= kMaxRecords) return;
  throw Refusal("The security table " + name.DisplayText() + " holds " + std::to_string(records) +
                " records, more than the 32767 that can be indexed. " + "It was not changed.");
}

// Held while an old table is converted, so a second run does not convert it too.
RewriteLock LockForConversion(FileSystem& files, const FileName& name) {
  RewriteLock lock(files, name.HostPath(files));
  switch (lock.outcome()) {
    case RewriteLock::Outcome::kLocked:
      break;
    case RewriteLock::Outcome::kBusy:
    case RewriteLock::Outcome::kReplaced:
      throw FileInUse("Refused: the security table " + name.DisplayText() +
                      " is being converted by another run of HordSM. Nothing was changed.");
    case RewriteLock::Outcome::kHeldElsewhere:
      throw FileInUse("Refused: another program holds the security table " + name.DisplayText() +
                      " locked. Nothing was changed.");
    case RewriteLock::Outcome::kFailed:
      RaiseRunTimeError(DosCodeForErrno(lock.error()), "open", name.DisplayText());
  }
  return lock;
}

void Rename(FileSystem& files, const std::string& from, const std::string& to,
            const FileName& shown) {
  if (FileResult renamed = TryRename(files, from, to); renamed.failed()) {
    RaiseRunTimeError(renamed.code, "rename", shown.DisplayText());
  }
}

// A field's value as text for the change log: a count in decimal, a real to three decimals.
std::string FieldValueText(const SecurityRecord& record, const RecordField& field) {
  const uint8_t* at = &record.bytes()[field.offset];
  if (field.kind != FieldKind::kReal6) return std::to_string(Load16(at));
  Real6 value;
  std::copy(at, at + value.bytes.size(), value.bytes.begin());
  return TrimBoth(RealToText(value, 0, 3));
}

// The fields that matter to a sysop, skipping the layout marker.
bool Shown(const RecordField& field) { return field.kind != FieldKind::kMarker; }

// "Level 10, MaxTimeBalance 100, ...".
std::string FieldsHeld(const SecurityRecord& record) {
  std::string held;
  for (const RecordField& field : kSecurityFields) {
    if (!Shown(field)) continue;
    if (!held.empty()) held += ", ";
    held += std::string(field.label) + " " + FieldValueText(record, field);
  }
  return held;
}

// "MaxTimeBalance 100 -> 200, ..." for each field that differs.
std::string ChangedFields(const SecurityRecord& before, const SecurityRecord& after) {
  std::string changes;
  for (const RecordField& field : kSecurityFields) {
    if (!Shown(field)) continue;
    const std::string old_text = FieldValueText(before, field);
    const std::string new_text = FieldValueText(after, field);
    if (old_text == new_text) continue;
    if (!changes.empty()) changes += ", ";
    changes += std::string(field.label) + " " + old_text + " -> " + new_text;
  }
  return changes;
}

}  // namespace

SecurityTable::SecurityTable(Host& host, FileName name)
    : files_(host.files()),
      file_name_(name),
      file_(files_, std::move(name), SecurityRecord::kSize),
      change_log_(host.change_log()) {
  ClearRecord();
  bool empty = true;
  if (FileExists(files_, file_name_)) {
    TableStart start = StartOf(files_, file_name_);
    std::optional<RewriteLock> lock;
    if (start.marker && *start.marker != SecurityRecord::kMarker) {
      lock.emplace(LockForConversion(files_, file_name_));
      start = StartOf(*lock, file_name_);  // another run may have converted it meanwhile
    }
    if (start.marker) {
      RefuseTooLarge(file_name_, start);
      if (*start.marker != SecurityRecord::kMarker) {
        const int64_t converted = ConvertOldTable(host, *start.marker, *lock);
        change_log_.Note(file_name_, "security table converted to layout 2.2A: " +
                                         std::to_string(converted) + " entries");
        empty = converted == 0;
      } else {
        empty = false;
      }
    }
  }
  if (empty) {
    WriteFirstEntry();
  } else {
    ReadCurrent();
  }
}

SecurityTable::~SecurityTable() = default;  // a file left open closes with it

void SecurityTable::WriteFirstEntry() {
  file_.Rewrite();
  file_.Close();
  const SecurityRecord cleared = record_;
  record_.SetMaxTimeBalance(100);
  record_.SetMaxTimePerDay(50);
  record_.SetMaxByteBalance(LongToReal6(200));
  record_.SetMaxBytesPerDay(LongToReal6(100));
  RecordToEntry();
  record_ = cleared;  // the change log says what the entry got
  WriteCurrent();
  OpenFile();  // the record count now includes it
  CloseFile();
}

int64_t SecurityTable::ConvertOldTable(Host& host, uint8_t marker, const RewriteLock& lock) {
  TextSink& out = host.out();
  const struct stat& old_table = lock.info();
  const std::string table_path = file_name_.HostPath(files_);
  const FileName work = file_name_.WithText(SetExtension(file_name_.text(), "T$$"));
  const FileName backup = file_name_.WithText(SetExtension(file_name_.text(), "TB$"));
  if (work.HostPath(files_) == table_path || backup.HostPath(files_) == table_path) {
    throw Refusal("The security table ", file_name_.DisplayText(),
                  " is in an old layout, and its name is the one its conversion would use for "
                  "its work file or backup. Rename it; nothing was changed.");
  }
  const std::string work_path = work.HostPath(files_);
  // A work file left by a conversion that stopped; the lock keeps a live one from being here.
  if (FileResult erased = TryErase(files_, work_path);
      erased.failed() && erased.code != kFileNotFound) {
    RaiseRunTimeError(erased.code, "erase", work.DisplayText());
  }
  // The new table gets the old one's permissions, owner and group before it holds anything.
  ReplacementFile work_file(files_, work_path, old_table, file_name_.DisplayText(), "HordSM");
  std::string converted_from;
  if (!ReadWholeFile(lock.fd(), converted_from)) {
    RaiseRunTimeError(kDiskReadError, "read", file_name_.DisplayText());
  }
  WriteLine(out, "");
  const bool layout22 = marker == SecurityRecord::kMarker22;
  TypedFile old_file(files_, file_name_,
                     layout22 ? SecurityRecord::kSize22 : SecurityRecord::kSizeOld);
  old_file.Reset(FileAccess::kRead);
  WriteLine(out, layout22 ? "Converting Security Table 2.2 to 2.2A, Please Wait ..."
                          : "Converting Old Security Table to 2.2A, Please Wait ...");
  std::vector<uint8_t> old_record(old_file.record_size());
  int64_t records = 0;
  for (; !old_file.Eof(); ++records) {
    old_file.Read(old_record.data());
    SecurityRecord converted = layout22 ? SecurityRecord::From22(old_record.data())
                                        : SecurityRecord::FromOld(old_record.data());
    work_file.Write(converted.bytes().data(), SecurityRecord::kSize);
  }
  old_file.Close();
  work_file.Finish();
  WriteLine(out, "");
  WriteLine(out, "Original Table Renamed To " + backup.DisplayText());
  WriteLine(out, "");

  RequireAtName(files_, work_path, work_file.identity());
  if (FileExists(files_, backup)) EraseFile(files_, backup);
  // The door would go on in the backup if the names changed while it had the old table open.
  const bool swapped = RetryWithin(host.clock(), kScreenWaitMs, [&] {
    return SwapInConverted(lock, converted_from, table_path, work_path, backup.HostPath(files_));
  });
  if (!swapped) {
    (void)TryErase(files_, work.HostPath(files_));
    throw FileInUse({"Refused: the security table ", file_name_.DisplayText(),
                     " was kept open by another program, so it was not converted. Nothing was "
                     "changed."},
                    "Security Table Is Open In Another Program, Not Converted! Try Again Later.");
  }
  // Converted, but the new names may not be on the disk: a failure all the same.
  if (SyncFolderOf(files_, table_path).failed()) {
    RaiseRunTimeError(kDiskWriteError, "write", file_name_.DisplayText());
  }
  return records;
}

bool SecurityTable::SwapInConverted(const RewriteLock& lock, const std::string& converted_from,
                                    const std::string& table_path, const std::string& work_path,
                                    const std::string& backup_path) {
  WriteLease lease(lock.fd());
  if (lease.outcome() == WriteLease::Outcome::kOpenElsewhere) return false;
  std::string now;
  if (!ReadWholeFile(lock.fd(), now) || now != converted_from) {
    (void)TryErase(files_, work_path);
    throw Refusal("Refused: the security table ", file_name_.DisplayText(),
                  " was changed while it was converted. Nothing was changed.");
  }
  const FileName work = FileName::FromHost(work_path);
  if (TryExchange(files_, work_path, table_path).failed()) {
    // No swap of names on this file system, unless an open began meanwhile: the old table
    // gets the backup's name beside its own, so that the table's name leads to a table at
    // every moment, the old one until the rename puts the new one in its place.
    if (lease.held() && lease.broken()) return false;
    if (FileResult kept = LinkOrCopy(files_, table_path, backup_path); kept.failed()) {
      RaiseRunTimeError(DosCodeForErrno(kept.error), "rename", file_name_.DisplayText());
    }
    Rename(files_, work_path, table_path, work);
    return true;
  }
  if (lease.held() && lease.LetGo()) {
    // An open that found the old table by its name finds it there again.
    if (FileResult back = TryExchange(files_, work_path, table_path); back.failed()) {
      RaiseRunTimeError(back.code, "rename", file_name_.DisplayText());
    }
    return false;
  }
  Rename(files_, work_path, backup_path, work);  // the old table, at the work file's name now
  return true;
}

void SecurityTable::OpenFile() {
  file_.Reset(FileAccess::kReadWrite);
  last_index_ = static_cast<int32_t>(file_.Size()) - 1;
  file_.Seek(current_index_);
}

void SecurityTable::CloseFile() {
  if (file_.is_open()) file_.Close();
}

void SecurityTable::ClearRecord() { record_ = SecurityRecord(); }

void SecurityTable::ReadCurrent() {
  OpenFile();
  file_.Read(record_.bytes().data());
  CloseFile();
  RecordToEntry();
}

void SecurityTable::WriteCurrent() {
  const SecurityRecord before = record_;
  EntryToRecord();
  OpenFile();
  file_.Write(record_.bytes().data());
  CloseFile();
  modified_ = true;
  const std::string changes = ChangedFields(before, record_);
  NoteChange("saved" + (changes.empty() ? std::string() : ": " + changes));
}

void SecurityTable::NoteChange(const std::string& what) {
  change_log_.Note(file_name_, "security entry " + std::to_string(current_index_ + 1) + " (level " +
                                   std::to_string(record_.Level()) + ") " + what);
}

void SecurityTable::RecordToEntry() {
  entry_.level = record_.Level();
  entry_.max_time_balance = record_.MaxTimeBalance();
  entry_.max_time_per_day = record_.MaxTimePerDay();
  const std::string byte_balance = MaximumText(record_.MaxByteBalance());
  entry_.max_byte_balance = DigitsValue(byte_balance);
  byte_balance_fits_ = DigitsFit(byte_balance, INT32_MAX);
  const std::string bytes_per_day = MaximumText(record_.MaxBytesPerDay());
  entry_.max_bytes_per_day = DigitsInt(bytes_per_day);
  bytes_per_day_fits_ = DigitsFit(bytes_per_day, INT16_MAX);
  stored_bytes_per_day_ = DigitsValue(bytes_per_day);
  entry_.annual_time_charge = record_.AnnualTimeCharge();
  entry_.annual_byte_charge = record_.AnnualByteCharge();
  entry_.new_user_time = record_.NewUserTime();
  entry_.new_user_bytes = record_.NewUserBytes();
  entry_at_read_ = entry_;
}

int32_t SecurityTable::MaxBytesPerDayShown() const {
  bool as_stored =
      !bytes_per_day_fits_ && entry_.max_bytes_per_day == entry_at_read_.max_bytes_per_day;
  return as_stored ? stored_bytes_per_day_ : entry_.max_bytes_per_day;
}

void SecurityTable::SetMaxBytesPerDay(int16_t value) {
  entry_.max_bytes_per_day = value;
  bytes_per_day_fits_ = true;  // from now on the entry's value stands for the record's
}

void SecurityTable::EntryToRecord() {
  record_.SetLevel(entry_.level);
  record_.SetMaxTimeBalance(entry_.max_time_balance);
  record_.SetMaxTimePerDay(entry_.max_time_per_day);
  // A stored maximum the entry cannot hold stays as stored until the operator changes it.
  if (byte_balance_fits_ || entry_.max_byte_balance != entry_at_read_.max_byte_balance) {
    record_.SetMaxByteBalance(LongToReal6(entry_.max_byte_balance));
  }
  if (bytes_per_day_fits_ || entry_.max_bytes_per_day != entry_at_read_.max_bytes_per_day) {
    record_.SetMaxBytesPerDay(LongToReal6(entry_.max_bytes_per_day));
  }
  record_.SetAnnualTimeCharge(entry_.annual_time_charge);
  record_.SetAnnualByteCharge(entry_.annual_byte_charge);
  record_.SetNewUserTime(entry_.new_user_time);
  record_.SetNewUserBytes(entry_.new_user_bytes);
}

bool SecurityTable::IsChanged() const {
  const bool byte_balance_changed =
      byte_balance_fits_
          ? !SameValue(LongToReal6(entry_.max_byte_balance), record_.MaxByteBalance())
          : entry_.max_byte_balance != entry_at_read_.max_byte_balance;
  const bool bytes_per_day_changed =
      bytes_per_day_fits_
          ? !SameValue(LongToReal6(entry_.max_bytes_per_day), record_.MaxBytesPerDay())
          : entry_.max_bytes_per_day != entry_at_read_.max_bytes_per_day;
  return entry_.level != record_.Level() || entry_.max_time_balance != record_.MaxTimeBalance() ||
         entry_.max_time_per_day != record_.MaxTimePerDay() || byte_balance_changed ||
         bytes_per_day_changed ||
         !SameValue(entry_.annual_time_charge, record_.AnnualTimeCharge()) ||
         !SameValue(entry_.annual_byte_charge, record_.AnnualByteCharge()) ||
         entry_.new_user_time != record_.NewUserTime() ||
         entry_.new_user_bytes != record_.NewUserBytes();
}

void SecurityTable::AddEntry() {
  OpenFile();
  ClearRecord();
  ++last_index_;
  file_.Seek(last_index_);
  file_.Write(record_.bytes().data());
  current_index_ = last_index_;
  CloseFile();
  NoteChange("added");
}

bool SecurityTable::DeleteEntry() {
  OpenFile();
  if (last_index_ < 1) {
    CloseFile();
    return false;  // the table keeps at least one entry
  }
  const int32_t kept = current_index_;
  const int32_t old_last = last_index_;
  NoteChange("deleted: " + FieldsHeld(record_));  // the entry as last read
  for (int32_t i = kept; i < old_last; ++i) {
    file_.Seek(i + 1);
    file_.Read(record_.bytes().data());
    file_.Seek(i);
    file_.Write(record_.bytes().data());
  }
  file_.Seek(old_last);
  file_.Truncate();
  current_index_ = kept >= old_last ? old_last - 1 : kept;
  modified_ = true;
  CloseFile();
  ReadCurrent();
  return true;
}

void SecurityTable::SortByLevel() {
  OpenFile();
  file_.Read(record_.bytes().data());
  const int16_t level = record_.Level();
  SecurityRecord other;
  for (int32_t i = 0; i <= last_index_; ++i) {
    file_.Seek(i);
    file_.Read(record_.bytes().data());
    for (int32_t j = i + 1; j <= last_index_; ++j) {
      file_.Seek(j);
      file_.Read(other.bytes().data());
      if (record_.Level() < other.Level()) {
        std::swap(record_, other);
        file_.Seek(i);
        file_.Write(record_.bytes().data());
        file_.Seek(j);
        file_.Write(other.bytes().data());
      }
    }
  }
  modified_ = false;
  CloseFile();
  change_log_.Note(file_name_, "security table sorted by level, highest first");
  FindLevel(level);
}

bool SecurityTable::FindLevel(int16_t level) {
  current_index_ = 0;
  OpenFile();
  bool found = false;
  for (int32_t i = 0; i <= last_index_; ++i) {
    file_.Read(record_.bytes().data());
    if (record_.Level() == level) {
      current_index_ = i;
      found = true;
      break;
    }
  }
  if (!found) current_index_ = last_index_;
  CloseFile();
  return found;
}

}  // namespace hord
