/*
 * Keeps security records in a file that other programs may use at the same time: single entries
 * are read and written in place, while deleting and sorting replace the whole table. The
 * constructor settles what a stopped run left, converts an older layout under a lock, and sees to
 * it that there is a first entry. Reading goes from the file into `record_` and on into `entry_`,
 * which the caller edits; writing goes back the same way. FindLevel and AddEntry move the current
 * record without filling `entry_`, so ReadCurrent has to follow before the entry is used.
 */
#include "doorfiles/security_table.h"

#include <algorithm>
#include <optional>
#include <string>

#include "doorfiles/security_table_conversion.h"
#include "doorfiles/security_table_image.h"
#include "dos/door_file.h"
#include "dos/file_exists.h"
#include "dos/numbers.h"
#include "dos/replacing_save.h"
#include "dos/strings.h"
#include "platform/files/file_ops.h"
#include "platform/files/rewrite_lock.h"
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
    // Leaving at the first excess keeps `value` from overflowing, however long the text is. With
    // limit 32767, "40000" passes at 4, 40, 400 and 4000 and fails at 40000; text without digits
    // counts as 0 and fits.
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

// The same for a table under its lock, read through the locked descriptor, so the answer is about
// the file that is locked and not about whatever has the name by then.
TableStart StartOf(const RewriteLock& lock, const FileName& name) {
  TableStart start;
  start.bytes = static_cast<int64_t>(lock.info().st_size);
  uint8_t byte;
  FileResult got = lock.fd().ReadFullyAt(&byte, 1, 0);
  if (got.failed()) RaiseRunTimeError(kDiskReadError, "read", name.DisplayText());
  if (got.moved == 1) start.marker = byte;
  return start;
}

// The oldest layout has no marker, so a first byte that is neither of the two known ones means
// that layout.
size_t RecordSizeOf(uint8_t marker) {
  if (marker == SecurityRecord::kMarker) return SecurityRecord::kSize;
  return marker == SecurityRecord::kMarker22 ? SecurityRecord::kSize22 : SecurityRecord::kSizeOld;
}

// A table longer than its record numbers can count is neither converted nor edited.
void RefuseTooLarge(const FileName& name, const TableStart& start) {
  // The marker must be set here. The division drops a part record at the end: at 72 bytes a
  // record, 2359224 bytes are 32767 records and pass, 2359296 are 32768 and are refused.
  int64_t records = start.bytes / static_cast<int64_t>(RecordSizeOf(*start.marker));
  if (records <= kMaxRecords) return;
  throw Refusal("The security table " + name.DisplayText() + " holds " + std::to_string(records) +
                " records, more than the 32767 that can be indexed. " + "It was not changed.");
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
    // Compared as printed, so reals that differ only past the third decimal are not listed.
    if (old_text == new_text) continue;
    if (!changes.empty()) changes += ", ";
    changes += std::string(field.label) + " " + old_text + " -> " + new_text;
  }
  return changes;
}

}  // namespace

// `file_name_` is declared before `file_`, so the name is copied into the one before it is moved
// into the other.
SecurityTable::SecurityTable(Host& host, FileName name)
    : files_(host.files()),
      clock_(host.clock()),
      file_name_(name),
      file_(files_, std::move(name), SecurityRecord::kSize),
      change_log_(host.change_log()) {
  ClearRecord();
  // Stays true for a missing file, a file of no bytes and a conversion that yielded no record;
  // each of these gets the first entry.
  bool empty = true;
  if (FileExists(files_, file_name_)) {
    // What a conversion or a rewrite stopped part way left beside the table.
    SettleLeftConversion(files_, file_name_);
    // Has to follow the step above: the old table of a stopped conversion gets its backup name
    // there, before leftovers are cleared away here.
    RemoveLeftovers(files_, file_name_.HostPath(files_));
    // The first look takes no lock, so a table already in the current layout opens without one. An
    // older table is looked at again under the lock, and that second look decides what happens.
    TableStart start = StartOf(files_, file_name_);
    std::optional<RewriteLock> lock;
    if (start.marker && *start.marker != SecurityRecord::kMarker) {
      lock.emplace(LockForConversion(files_, file_name_));
      start = StartOf(*lock, file_name_);  // another run may have converted it meanwhile
    }
    if (start.marker) {
      RefuseTooLarge(file_name_, start);
      if (*start.marker != SecurityRecord::kMarker) {
        const int64_t converted = ConvertOldTable(host, file_name_, *start.marker, *lock);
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
  // Fills `entry_` and the fit flags from the wanted values; WriteCurrent then copies them into
  // the cleared record.
  RecordToEntry();
  record_ = cleared;  // the change log says what the entry got
  WriteCurrent();
  OpenFile();  // the record count now includes it
  CloseFile();
}

// Seeks to `current_index_`, so a caller that wants another record sets it first or seeks again.
// Counting at each open takes in records that other programs added; a file of 216 bytes gives a
// last index of 2.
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
  // `record_` still holds the record as last read or written, so this copy is the old side of the
  // log line.
  const SecurityRecord before = record_;
  EntryToRecord();
  OpenFile();
  file_.Write(record_.bytes().data());
  CloseFile();
  modified_ = true;
  const std::string changes = ChangedFields(before, record_);
  NoteChange(current_index_, record_, "saved" + (changes.empty() ? std::string() : ": " + changes));
}

void SecurityTable::NoteChange(int32_t index, const SecurityRecord& record,
                               const std::string& what) {
  change_log_.Note(file_name_, "security entry " + std::to_string(index + 1) + " (level " +
                                   std::to_string(record.Level()) + ") " + what);
}

void SecurityTable::RecordToEntry() {
  entry_.level = record_.Level();
  entry_.max_time_balance = record_.MaxTimeBalance();
  entry_.max_time_per_day = record_.MaxTimePerDay();
  const std::string byte_balance = MaximumText(record_.MaxByteBalance());
  entry_.max_byte_balance = DigitsValue(byte_balance);
  // The entry takes the digits, and the flag remembers whether they fit. A stored 3000000000
  // passes 2147483647, so the flag goes false and EntryToRecord leaves the stored real alone while
  // the entry field is unchanged.
  byte_balance_fits_ = DigitsFit(byte_balance, INT32_MAX);
  const std::string bytes_per_day = MaximumText(record_.MaxBytesPerDay());
  entry_.max_bytes_per_day = DigitsInt(bytes_per_day);
  bytes_per_day_fits_ = DigitsFit(bytes_per_day, INT16_MAX);
  // Kept in 32 bits beside the 16-bit entry field: a stored 40000 does not fit into 32767, yet
  // MaxBytesPerDayShown can still answer 40000.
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
  // SetMaxBytesPerDay raises the flag, so its value is stored even when it equals the one read; an
  // assignment through Entry() is noticed here only if it differs.
  if (bytes_per_day_fits_ || entry_.max_bytes_per_day != entry_at_read_.max_bytes_per_day) {
    record_.SetMaxBytesPerDay(LongToReal6(entry_.max_bytes_per_day));
  }
  record_.SetAnnualTimeCharge(entry_.annual_time_charge);
  record_.SetAnnualByteCharge(entry_.annual_byte_charge);
  record_.SetNewUserTime(entry_.new_user_time);
  record_.SetNewUserBytes(entry_.new_user_bytes);
}

bool SecurityTable::IsChanged() const {
  // An entry field that could not hold the stored real would differ from it without any edit, so
  // in that case it is compared with what it was read as.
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

// Leaves `entry_`, `entry_at_read_` and the fit flags as they were for the record read before, so
// call ReadCurrent before editing the new one.
void SecurityTable::AddEntry() {
  OpenFile();
  ClearRecord();
  // OpenFile has just counted the records again, so the new one goes after any that another
  // program appended.
  ++last_index_;
  file_.Seek(last_index_);
  file_.Write(record_.bytes().data());
  current_index_ = last_index_;
  CloseFile();
  NoteChange(current_index_, record_, "added");
}

void SecurityTable::Rewrite(const UndoneWords& undone, const Rewriter& rewrite) {
  if (RewriteWhole(files_, clock_, file_name_, kScreenWaitMs, rewrite) != Rewritten::kBusy) return;
  throw FileInUse(
      {"Refused: the security table ", file_name_.DisplayText(),
       " was kept open by another program, so it was not ", undone.line, ". Nothing was changed."},
      std::string("Security Table Is Open In Another Program, Not ") + undone.status +
          "! Try Again Later.");
}

bool SecurityTable::DeleteEntry() {
  const int32_t kept = current_index_;
  int32_t old_last = -1;
  SecurityRecord deleted;
  // The count comes from the bytes handed in and not from `last_index_`, since another program may
  // have changed the table since it was last opened here.
  Rewrite({"deleted", "Deleted"}, [&](const std::string& now) -> std::optional<std::string> {
    SecurityTableImage table = SecurityTableImage::Of(now);
    old_last = static_cast<int32_t>(table.records.size()) - 1;
    if (old_last < 1) return std::nullopt;  // the table keeps at least one entry
    // An index past the end takes the last record, as the shift in place always did.
    const auto at = table.records.begin() + std::min(kept, old_last);
    deleted = *at;
    table.records.erase(at);
    return table.Bytes();
  });
  last_index_ = old_last;
  if (old_last < 1) return false;
  NoteChange(std::min(kept, old_last), deleted, "deleted: " + FieldsHeld(deleted));
  last_index_ = old_last - 1;
  // With records 0 to 2, deleting 2 makes 1 current; deleting 0 leaves the index at 0, where the
  // former record 1 now lies.
  current_index_ = kept >= old_last ? old_last - 1 : kept;
  modified_ = true;
  ReadCurrent();
  return true;
}

void SecurityTable::SortByLevel() {
  int16_t level = 0;
  Rewrite({"sorted", "Sorted"}, [&](const std::string& now) -> std::optional<std::string> {
    SecurityTableImage table = SecurityTableImage::Of(now);
    // The index is about to address memory, where no file read can fail, so one outside the table
    // is caught here and reported as a read error.
    if (current_index_ < 0 || current_index_ >= static_cast<int32_t>(table.records.size())) {
      RaiseRunTimeError(kDiskReadError, "read", file_name_.DisplayText());
    }
    level = table.records[static_cast<size_t>(current_index_)].Level();
    ExchangeSortByLevel(table.records);
    return table.Bytes();
  });
  modified_ = false;
  change_log_.Note(file_name_, "security table sorted by level, highest first");
  // The records have moved, so the level is what leads back: the first record that has it becomes
  // current. It is in `record_` only, until ReadCurrent.
  FindLevel(level);
}

bool SecurityTable::FindLevel(int16_t level) {
  // Must come before OpenFile, which seeks to this index; the scan then starts at record 0 and
  // reads on without another seek.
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
