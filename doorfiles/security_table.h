// The security table: one 72-byte record per security level with the limits, charges and
// new-account values the door applies (see security_record.h for the layout).
//
// The table works on the file one record at a time and holds it open only inside each
// operation, so the door on other nodes sees every change at once. Failures of the file
// operations end the program with the numbered run-time error. Tables of the older layouts are
// converted when they are opened (security_table_conversion.h).
#pragma once

#include <cstdint>
#include <string>

#include "bank/packed_real.h"
#include "doorfiles/security_record.h"
#include "doorfiles/table_rewrite.h"
#include "platform/files/file_name.h"
#include "platform/files/typed_file.h"
#include "platform/host.h"

namespace hord {

// One record as the editor shows and edits it. The two maxima are whole numbers: the stored
// real rounded, its sign dropped.
struct SecurityEntry {
  int16_t level = 0;
  int16_t max_time_balance = 0;
  int16_t max_time_per_day = 0;
  int32_t max_byte_balance = 0;
  int16_t max_bytes_per_day = 0;
  Real6 annual_time_charge;
  Real6 annual_byte_charge;
  int16_t new_user_time = 0;
  int16_t new_user_bytes = 0;
  bool operator==(const SecurityEntry&) const = default;
};

class SecurityTable {
 public:
  // Open: converts a table of an older layout; a missing or empty table gets the first entry
  // (level 0, time 100 and 50 a day, bytes 200 and 100 a day, no charges). Record 0 is then
  // current and in `Entry`. A conversion says what it does on the host's out sink. A table of
  // more than 32,767 records is refused (`Refusal`), one that another run is converting too
  // (`FileInUse`); neither is touched.
  SecurityTable(Host& host, FileName name);
  ~SecurityTable();  // Close
  SecurityTable(const SecurityTable&) = delete;
  SecurityTable& operator=(const SecurityTable&) = delete;

  void ReadCurrent();
  // Writes `Entry` over the current record, keeping its marker and reserved bytes.
  void WriteCurrent();
  // True when `Entry` differs from the record read; reals compare by value, so a stored zero
  // in any of its forms equals 0. A stored maximum too large for its entry field counts as
  // unchanged while the field still holds what it was read as.
  bool IsChanged() const;
  // Appends a cleared record and makes it current; `Entry` is not read.
  void AddEntry();
  // Deletes the current record; the one after it (or, for the last, the one before) becomes
  // current and is read. Refused, answering false, when the table holds only one entry.
  bool DeleteEntry();
  // Highest level first (see `ExchangeSortByLevel`); the entry current before stays current.
  void SortByLevel();
  // Both write the new table whole (table_rewrite.h); a table that another program kept open
  // for the whole wait raises `FileInUse` with nothing changed.
  // Makes the first record of that level current; when none has it, the last record. The
  // record is not read into `Entry`. Answers whether it was found.
  bool FindLevel(int16_t level);

  SecurityEntry& Entry() { return entry_; }
  // The maximum bytes per day as the editor shows it: the entry's value, or the stored one
  // while that is too large for the entry's 16 bits and the field has not been changed.
  int32_t MaxBytesPerDayShown() const;
  // The operator's maximum bytes per day. It replaces the stored one, also one too large for
  // the entry: even a value equal to what that was read as is an edit.
  void SetMaxBytesPerDay(int16_t value);
  int32_t CurrentIndex() const { return current_index_; }
  void SetCurrentIndex(int32_t index) { current_index_ = index; }
  int32_t LastIndex() const { return last_index_; }
  // An entry was written or deleted since the last sort.
  bool Modified() const { return modified_; }

 private:
  void OpenFile();
  void CloseFile();
  void ClearRecord();
  void RecordToEntry();
  void EntryToRecord();
  void WriteFirstEntry();
  // What a refusal says was not done: in its line, and on the status line.
  struct UndoneWords {
    const char* line;
    const char* status;
  };
  // The table rewritten whole by `rewrite`.
  void Rewrite(const UndoneWords& undone, const Rewriter& rewrite);
  // The change log's line on the entry `record` at `index`.
  void NoteChange(int32_t index, const SecurityRecord& record, const std::string& what);
  FileSystem& files_;
  Clock& clock_;
  FileName file_name_;
  TypedFile file_;
  ChangeLog& change_log_;
  bool modified_ = false;
  int32_t current_index_ = 0;
  int32_t last_index_ = -1;
  SecurityRecord record_;
  SecurityEntry entry_;
  // What the two maxima were read as, and whether the stored reals fit those fields.
  SecurityEntry entry_at_read_;
  bool byte_balance_fits_ = true;
  bool bytes_per_day_fits_ = true;
  int32_t stored_bytes_per_day_ = 0;  // the stored maximum's digits, in 32 bits
};

}  // namespace hord
