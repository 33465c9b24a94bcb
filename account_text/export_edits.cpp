/*
 * Pairs the rows of two exports by record number and turns the cells that differ into a list of
 * account edits. `CompareExports` opens a sheet on each file, both noting errors in one list, and
 * hands them to a `Comparison`. That indexes BEFORE by record number and position first, then
 * walks AFTER once, reading each partner row again from its place. A refused cell is noted and the
 * walk goes on; if the list holds anything at the end, it is thrown in place of the edits.
 */
#include "account_text/export_edits.h"

#include <algorithm>

#include "account_text/cell_values.h"
#include "account_text/export_columns.h"
#include "account_text/export_sheet.h"
#include "account_text/field_values.h"
#include "dos/strings.h"

namespace hord {
namespace {

// The most bad cells a refusal's message lists; the rest are counted.
constexpr size_t kListedErrors = 20;

// Where a row of BEFORE is, to read it again when AFTER's row of its record comes.
struct BeforePlace {
  int32_t record = 0;
  CsvRow start;            // its line and position alone
  int64_t after_line = 0;  // AFTER's row of the record, once met
};

// A column both files have, and its cell in each.
struct SharedColumn {
  ExportColumn column;
  size_t before_cell = 0;
  size_t after_cell = 0;
};

// Good for one `Run`, which moves the result out. Both sheets must be usable, because the `record`
// cell is looked up without a check, and they must outlive this object, which holds only
// references.
class Comparison {
 public:
  Comparison(ExportSheet& before, ExportSheet& after, const DateUnit& dates)
      : before_(before), after_(after), dates_(dates) {
    // `shared_` follows AFTER's column order. A column without a name, or one BEFORE lacks, gets
    // no entry, so nothing later compares it.
    for (size_t cell = 0; cell < after.columns().size(); ++cell) {
      const std::optional<ExportColumn>& column = after.columns()[cell];
      const std::optional<size_t> before_cell = column ? before.CellOf(*column) : std::nullopt;
      if (before_cell) shared_.push_back({*column, *before_cell, cell});
    }
    // Only stored fields get a bit here; `IsoCell` tests these bits to learn whether a twin's
    // stored date is compared at all.
    for (const SharedColumn& shared : shared_) {
      if (shared.column.kind == ColumnKind::kField) {
        edits_.columns.set(static_cast<size_t>(shared.column.field));
      }
    }
  }

  ExportEdits Run() {
    IndexBefore();
    SheetRow row;
    SheetRow before_row;
    const size_t record_cell = *after_.CellOf({ColumnKind::kRecord});
    // A fault in BEFORE cuts its index short. Records after the fault would then be reported as
    // missing from it, so AFTER is not walked at all.
    while (before_.usable() && after_.Next(row)) {
      const std::string& record_text = row.csv.cells[record_cell];
      if (TrimmedSpaces(record_text).empty()) {
        Added(row);
        continue;
      }
      const std::optional<int32_t> record = RecordNumber(after_, row.line(), record_text);
      if (!record) continue;
      // Points into `places_`, which must not grow or be reordered from here on.
      BeforePlace* place = PlaceOf(*record);
      if (place == nullptr) {
        after_.Bad(row.line(), "record",
                   "record " + std::to_string(*record) + " is not in " + before_.name() +
                       " (a new account has an empty record number)");
      } else if (place->after_line != 0) {
        after_.Bad(row.line(), "record",
                   "record " + std::to_string(*record) + " is also on line " +
                       std::to_string(place->after_line));
      } else {
        // Marked before the rows are compared, so a second row of this record is refused even if
        // this one turns out bad.
        place->after_line = row.line();
        if (before_.ReadAgain(place->start, before_row)) Paired(before_row, row, *record);
      }
    }
    return std::move(edits_);
  }

 private:
  // Where each row of BEFORE is, by record number; a number twice is bad input.
  void IndexBefore() {
    SheetRow row;
    const size_t record_cell = *before_.CellOf({ColumnKind::kRecord});
    while (before_.NextWithCell(row, record_cell)) {
      // An account a run added (an undo's BEFORE is that run's AFTER): a row missing from
      // the other file, and so no change; removing it stays the account editor's.
      if (TrimmedSpaces(row.csv.cells[record_cell]).empty()) continue;
      const std::optional<int32_t> record =
          RecordNumber(before_, row.line(), row.csv.cells[record_cell]);
      if (!record) continue;
      // Only the line and position are kept, not the cells, so the index stays small however wide
      // the rows are; `ReadAgain` needs no more to find the row.
      BeforePlace place;
      place.record = *record;
      place.start.line = row.csv.line;
      place.start.position = row.csv.position;
      places_.push_back(std::move(place));
    }
    // Stable, so rows of one record number stay in file order and a message about a twin points
    // back to the earlier line.
    std::stable_sort(
        places_.begin(), places_.end(),
        [](const BeforePlace& a, const BeforePlace& b) { return a.record < b.record; });
    const auto twin = [&](const BeforePlace& first, const BeforePlace& second) {
      if (first.record != second.record) return false;
      before_.Bad(second.start.line, "record",
                  "record " + std::to_string(second.record) + " is also on line " +
                      std::to_string(first.start.line));
      return true;
    };
    places_.erase(std::unique(places_.begin(), places_.end(), twin), places_.end());
    edits_.edits.reserve(places_.size());  // room for a change to every row, taken as used
  }

  // A binary search, so it needs `places_` sorted and free of twins, as `IndexBefore` leaves it.
  // Null means BEFORE has no such record; otherwise the caller may write `after_line` through the
  // pointer.
  BeforePlace* PlaceOf(int32_t record) {
    const auto found = std::lower_bound(
        places_.begin(), places_.end(), record,
        [](const BeforePlace& place, int32_t wanted) { return place.record < wanted; });
    return found != places_.end() && found->record == record ? &*found : nullptr;
  }

  // The range is checked before the cast to 32 bits: 2147483647 passes, while 0 and 2147483648 are
  // refused. The error goes to the sheet the text came from.
  std::optional<int32_t> RecordNumber(ExportSheet& sheet, int64_t line, std::string_view text) {
    const std::optional<int64_t> number = ReadWholeNumber(text);
    if (!number || *number < 1 || *number > INT32_MAX) {
      sheet.Bad(line, "record", Quoted(text) + " is not a record number");
      return std::nullopt;
    }
    return static_cast<int32_t>(*number);
  }

  // The empty record's row: its name "*" or its deleted flag true (both plain ASCII, read
  // from the cells as they are).
  bool Deleted(const ExportSheet& sheet, const SheetRow& row) {
    const std::optional<size_t> name = sheet.CellOf({ColumnKind::kField});
    const std::optional<size_t> deleted = sheet.CellOf({ColumnKind::kDeleted});
    bool is_deleted = false;
    // Without a `deleted` column the name decides alone, and a flag that does not read as true or
    // false counts as not deleted.
    return (name && row.csv.cells[*name] == "*") ||
           (deleted && ReadTrueFalse(row.csv.cells[*deleted], is_deleted) && is_deleted);
  }

  // Every cell of the columns both have is the same text: the row is no change, whatever
  // its values are.
  bool SameText(const SheetRow& before, const SheetRow& after) const {
    // Compares the cells as the file has them, so it works before `ReadCells` has filled
    // `row.cells`, and an untouched row is never converted.
    return std::all_of(shared_.begin(), shared_.end(), [&](const SharedColumn& shared) {
      return before.csv.cells[shared.before_cell] == after.csv.cells[shared.after_cell];
    });
  }

  // Judges a pair in order of cost and precedence: a deleted record is settled first, even if its
  // text is the same, then equal text, and only then are the cells converted and compared by
  // value.
  void Paired(SheetRow& before, SheetRow& after, int32_t record) {
    const bool same_text = SameText(before, after);
    if (Deleted(before_, before)) {
      if (!same_text) FreeSlotRow(before, after, record);
      // Counted even if `FreeSlotRow` has just refused the row; a refusal throws the counts away
      // with the edits.
      ++edits_.deleted;
      return;
    }
    if (same_text) {
      ++edits_.unchanged;
      return;
    }
    // Both rows are converted before either result is tested, so unreadable characters in both are
    // reported together.
    const bool before_read = before_.ReadCells(before);
    if (!after_.ReadCells(after) || !before_read) return;
    AccountEdit edit;
    edit.before_line = before.line();
    edit.after_line = after.line();
    edit.record = record;
    edit.before = AccountRecord::Empty();
    edit.after = AccountRecord::Empty();
    bool bad = false;
    // All stored fields go before any derived column, because `ReadOnlyCell` looks at
    // `edit.changed` and `edit.after`, and a twin or name length may stand to the left of its
    // field.
    for (const SharedColumn& shared : shared_) {
      if (shared.column.kind == ColumnKind::kField) {
        // `|=` does not short-circuit: the call is made for each field even after a bad one, so a
        // row's other bad fields are named too.
        bad |= !FieldCell(edit, shared.column.field, before, before.cells[shared.before_cell],
                          after, after.cells[shared.after_cell]);
      }
    }
    for (const SharedColumn& shared : shared_) {
      if (shared.column.read_only()) {
        bad |= !ReadOnlyCell(edit, shared.column, after, before.cells[shared.before_cell],
                             after.cells[shared.after_cell]);
      }
    }
    if (bad) return;
    // The text differed but no value did, as when a date came back as 50115 for 050115.
    if (edit.changed.none()) {
      ++edits_.unchanged;
    } else {
      edits_.edits.push_back(std::move(edit));
    }
  }

  // A deleted record's row is passed over; one the sysop changed (an account typed into the
  // free slot's row, say) is refused rather than dropped unsaid.
  void FreeSlotRow(SheetRow& before, SheetRow& after, int32_t record) {
    const bool before_read = before_.ReadCells(before);
    if (!after_.ReadCells(after) || !before_read) return;
    // Compared by value, so a free slot's row that a spreadsheet merely rewrote passes. The first
    // cell that really differs refuses the row, and the rest are not listed.
    for (const SharedColumn& shared : shared_) {
      const std::string& was = before.cells[shared.before_cell];
      const std::string& is = after.cells[shared.after_cell];
      if (SameCellValue(shared.column, was, is)) continue;
      after_.Bad(after.line(), std::string(KeyOf(shared.column)),
                 Quoted(is) + " where " + Quoted(was) + " was: record " + std::to_string(record) +
                     " is a free slot and is not changed; a new account has an empty record "
                     "number");
      return;
    }
  }

  // Whether two cells of a column mean the same, each kind by its own rule. A deleted flag or name
  // length that cannot be read counts as different, even from identical text.
  static bool SameCellValue(const ExportColumn& column, const std::string& before,
                            const std::string& after) {
    bool before_value = false;
    bool after_value = false;
    switch (column.kind) {
      case ColumnKind::kRecord:
        return true;  // the rows were paired by it
      case ColumnKind::kField:
        return SameFieldValue(column.field, before, after);
      case ColumnKind::kDeleted:
        return ReadTrueFalse(after, after_value) && ReadTrueFalse(before, before_value) &&
               after_value == before_value;
      case ColumnKind::kNameLength:
        // Two unreadable cells would give two empty optionals, which compare equal, so one of them
        // must be seen to hold a number.
        return ReadWholeNumber(before).has_value() &&
               ReadWholeNumber(before) == ReadWholeNumber(after);
      case ColumnKind::kReserved:
        return SameHex(before, after);
      case ColumnKind::kIsoDate:
        return SameIsoDate(before, after);
    }
    return false;
  }

  // Puts one field of both rows into `edit` and sets its `changed` bit if the stored values
  // differ; false means a cell was refused and noted. BEFORE's cell goes first, because
  // `edit.before` is what AFTER's value is copied from or measured against.
  bool FieldCell(AccountEdit& edit, AccountField field, const SheetRow& before_row,
                 const std::string& before, const SheetRow& after_row, const std::string& after) {
    const std::string key(FieldOf(field).key);
    if (std::optional<std::string> reason = ReadExportedCell(edit.before, field, before)) {
      before_.Bad(before_row.line(), key, *reason);
      return false;
    }
    // As every save leaves them in the bank: an undo's BEFORE is the sysop's file, where a
    // flag typed "y" was saved as "Y".
    if (field == AccountField::kPassword) {
      edit.before.SetPassword(UpperString(edit.before.Password()));
    } else if (field == AccountField::kNoviceMode) {
      edit.before.SetNoviceMode(UpperChar(edit.before.NoviceMode()));
    }
    // Comes before any check of AFTER's cell, so an old value that `PutEditedValue` would refuse
    // still passes as long as nobody changed it.
    if (SameFieldValue(field, before, after)) {
      CopyField(edit.before, edit.after, field);
      return true;
    }
    // Judged by the old value, since a formula's result cannot be told from a typed change. It
    // must follow the test for equality, or such a text left alone would be refused too.
    if (TakenForFormula(field, before)) {
      after_.Bad(after_row.line(), key,
                 Quoted(after) + " where " + Quoted(before) +
                     " was: a spreadsheet takes a text beginning with = + - or @ for a "
                     "formula and saves what it makes of it; change this one in the account "
                     "editor");
      return false;
    }
    const std::string typed = FieldOf(field).kind == FieldKind::kDate ? DateCell(after) : after;
    if (std::optional<std::string> reason = PutEditedValue(edit.after, field, typed, dates_)) {
      after_.Bad(after_row.line(), key, *reason);
      return false;
    }
    // Cells that differ may still be stored alike, so the bit follows what the two records now
    // hold, not the cells' text.
    if (!SameField(edit.before, edit.after, field, Reading::kAsStored)) {
      edit.changed.set(static_cast<size_t>(field));
    }
    return true;
  }

  // Copies the field's raw bytes, `width` of them from `offset`, without a trip through text, so
  // the two records agree on it to the byte.
  static void CopyField(const AccountRecord& from, AccountRecord& to, AccountField field) {
    const RecordField& f = FieldOf(field);
    std::copy_n(from.bytes().begin() + f.offset, f.width, to.bytes().begin() + f.offset);
  }

  // Needs the stored fields already in `edit`. If a name goes from ANN to JOANNE, a name length
  // left at 3 passes and so does one changed to 6, but 5 is refused.
  bool ReadOnlyCell(const AccountEdit& edit, const ExportColumn& column, const SheetRow& row,
                    const std::string& before, const std::string& after) {
    if (column.kind == ColumnKind::kIsoDate) return IsoCell(edit, column.field, row, before, after);
    if (column.kind == ColumnKind::kField) return true;
    // Unchanged, or a name length changed to the length of a changed name.
    const bool same =
        SameCellValue(column, before, after) ||
        (column.kind == ColumnKind::kNameLength &&
         edit.changed.test(static_cast<size_t>(AccountField::kName)) &&
         ReadWholeNumber(after) == static_cast<int64_t>(edit.after.NameView().size()));
    if (!same) {
      after_.Bad(row.line(), std::string(KeyOf(column)),
                 Quoted(after) + " where " + Quoted(before) +
                     " was: the column only says what the record holds and cannot be changed");
    }
    return same;
  }

  // A date's ISO twin may change only to agree with its stored date's change.
  bool IsoCell(const AccountEdit& edit, AccountField field, const SheetRow& row,
               const std::string& before, const std::string& after) {
    // A twin left alone passes even when its stored date changed, so a sysop need edit only the
    // stored date.
    if (SameIsoDate(before, after)) return true;
    const std::string key(KeyOf({ColumnKind::kIsoDate, field}));
    const std::string stored_key(FieldOf(field).key);
    // Either BEFORE and AFTER do not share the stored date's column or its value is the same in
    // both; there is then no change for the twin to agree with.
    if (!edits_.columns.test(static_cast<size_t>(field)) ||
        !edit.changed.test(static_cast<size_t>(field))) {
      after_.Bad(row.line(), key,
                 Quoted(after) + " where " + Quoted(before) +
                     " was: the ISO form cannot be changed alone; change " + stored_key);
      return false;
    }
    if (!IsoAgreesWith(after, edit.after, field, dates_)) {
      after_.Bad(row.line(), key,
                 Quoted(after) + " does not agree with " + stored_key + " " +
                     Quoted(edit.after.Text(field)));
      return false;
    }
    return true;
  }

  // A new account has no row to compare with, so each shared stored field is put as typed and its
  // bit set once it is taken. `record` and `before_line` stay 0.
  void Added(SheetRow& row) {
    if (Deleted(after_, row)) {
      ++edits_.deleted;
      return;
    }
    if (!after_.ReadCells(row)) return;
    AccountEdit edit;
    edit.after_line = row.line();
    edit.before = AccountRecord::Empty();
    edit.after = AccountRecord::Empty();
    bool bad = false;
    for (const SharedColumn& shared : shared_) {
      if (shared.column.kind != ColumnKind::kField) continue;
      const std::string& cell = row.cells[shared.after_cell];
      const AccountField field = shared.column.field;
      const std::string typed = FieldOf(field).kind == FieldKind::kDate ? DateCell(cell) : cell;
      if (std::optional<std::string> reason = PutEditedValue(edit.after, field, typed, dates_)) {
        after_.Bad(row.line(), std::string(FieldOf(field).key), *reason);
        bad = true;
      } else {
        edit.changed.set(static_cast<size_t>(field));
      }
    }
    for (const SharedColumn& shared : shared_) {
      const ExportColumn& column = shared.column;
      const std::string& cell = row.cells[shared.after_cell];
      // Runs after all fields are in, as a twin may stand before its date. A blank twin claims
      // nothing and passes, and once the row is bad its twins are no longer judged.
      if (bad || column.kind != ColumnKind::kIsoDate || TrimmedSpaces(cell).empty()) continue;
      // With no bad field so far, a missing bit means the stored date's column is not shared, so a
      // filled twin has nothing to back it.
      if (!edit.changed.test(static_cast<size_t>(column.field)) ||
          !IsoAgreesWith(cell, edit.after, column.field, dates_)) {
        after_.Bad(row.line(), std::string(KeyOf(column)),
                   Quoted(cell) + " does not agree with " + std::string(FieldOf(column.field).key));
        bad = true;
      }
    }
    if (!bad) edits_.edits.push_back(std::move(edit));
  }

  ExportSheet& before_;
  ExportSheet& after_;
  const DateUnit& dates_;
  std::vector<SharedColumn> shared_;
  std::vector<BeforePlace> places_;  // by record number
  ExportEdits edits_;
};

// One error per line, without a line end after the last. 23 errors give 20 lines and "... and 3
// more"; exactly 20 give no such tail.
std::string Listed(const std::vector<InputError>& errors) {
  std::string text;
  for (size_t i = 0; i < errors.size() && i < kListedErrors; ++i) {
    text += (i == 0 ? "" : "\n") + errors[i].Text();
  }
  if (errors.size() > kListedErrors) {
    text += "\n... and " + std::to_string(errors.size() - kListedErrors) + " more";
  }
  return text;
}

}  // namespace

std::string InputError::Text() const {
  std::string text = file;
  if (line > 0) text += " line " + std::to_string(line);
  if (!column.empty()) text += ", column " + column;
  return text + ": " + reason;
}

// The base is built before the member, so `Listed` reads the errors before they are moved away.
// The message is cut short, but `errors()` keeps them all.
BadInput::BadInput(std::vector<InputError> errors)
    : Refusal(Listed(errors)), errors_(std::move(errors)) {}

ExportEdits CompareExports(const ExportFile& before, const ExportFile& after,
                           const DateUnit& dates) {
  // Declared before the sheets, which write to it by reference until the comparison ends.
  std::vector<InputError> errors;
  ExportSheet before_sheet(before, errors);
  ExportSheet after_sheet(after, errors);
  // Tested only after both headers are read, so the faults of both come out in one refusal.
  if (!before_sheet.usable() || !after_sheet.usable()) throw BadInput(std::move(errors));
  ExportEdits edits = Comparison(before_sheet, after_sheet, dates).Run();
  // Usable sheets can still have noted errors, such as an unknown column or a refused cell, and a
  // single one discards all edits.
  if (!errors.empty()) throw BadInput(std::move(errors));
  return edits;
}

}  // namespace hord
