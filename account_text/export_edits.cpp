#include "account_text/export_edits.h"

#include <algorithm>
#include <map>

#include "account_text/csv_reader.h"
#include "account_text/export_columns.h"
#include "account_text/field_values.h"
#include "account_text/record_text.h"

namespace hord {
namespace {

// The most bad cells a refusal's message lists; the rest are counted.
constexpr size_t kListedErrors = 20;

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return lower;
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A row's cells in code page 437; nothing for a cell that could not be read (already said).
struct Row {
  int64_t line = 0;
  std::vector<std::optional<std::string>> cells;
};

// One file read: its columns by cell and its rows.
struct Sheet {
  std::string name;
  std::vector<std::optional<ExportColumn>> columns;
  std::vector<Row> rows;
  bool usable = false;

  std::optional<size_t> CellOf(const ExportColumn& column) const {
    const auto found = std::find(columns.begin(), columns.end(), column);
    if (found == columns.end()) return std::nullopt;
    return static_cast<size_t>(found - columns.begin());
  }
  std::string ColumnName(size_t cell) const {
    if (cell < columns.size() && columns[cell]) return std::string(KeyOf(*columns[cell]));
    return "cell " + std::to_string(cell + 1);
  }
};

class Errors {
 public:
  explicit Errors(std::vector<InputError>& list) : list_(list) {}
  void Add(const Sheet& sheet, int64_t line, std::string column, std::string reason) {
    list_.push_back({sheet.name, line, std::move(column), std::move(reason)});
  }

 private:
  std::vector<InputError>& list_;
};

void ReadHeader(Sheet& sheet, const CsvRow& header, Errors& errors) {
  for (const std::string& cell : header.cells) {
    const std::string key(Trimmed(cell));
    std::optional<ExportColumn> column = ColumnNamed(key);
    if (!column) {
      errors.Add(sheet, header.line, Quoted(key), "a column no export has");
    } else if (sheet.CellOf(*column)) {
      errors.Add(sheet, header.line, key, "a second column of this name");
      column.reset();
    }
    sheet.columns.push_back(column);
  }
  for (ColumnKind needed : {ColumnKind::kRecord, ColumnKind::kField}) {
    const ExportColumn column{needed, AccountField::kName};
    if (!sheet.CellOf(column)) {
      errors.Add(sheet, header.line, "", "no " + std::string(KeyOf(column)) + " column");
      sheet.usable = false;
    }
  }
}

void ReadRows(Sheet& sheet, std::vector<CsvRow>& rows, Errors& errors) {
  const size_t width = sheet.columns.size();
  for (size_t r = 1; r < rows.size(); ++r) {
    CsvRow& csv = rows[r];
    if (std::all_of(csv.cells.begin(), csv.cells.end(),
                    [](const std::string& cell) { return Trimmed(cell).empty(); })) {
      continue;  // a spreadsheet's row of empty cells
    }
    const bool extra =
        std::any_of(csv.cells.begin() + std::min(width, csv.cells.size()), csv.cells.end(),
                    [](const std::string& cell) { return !Trimmed(cell).empty(); });
    if (csv.cells.size() < width || extra) {
      errors.Add(sheet, csv.line, "",
                 std::to_string(csv.cells.size()) + " cells where the header has " +
                     std::to_string(width));
      continue;
    }
    Row row;
    row.line = csv.line;
    for (size_t c = 0; c < width; ++c) {
      row.cells.push_back(RecordBytesOf(csv.cells[c]));
      if (!row.cells.back()) {
        errors.Add(sheet, csv.line, sheet.ColumnName(c),
                   "not UTF-8 text of characters an account can hold");
      }
    }
    sheet.rows.push_back(std::move(row));
  }
}

Sheet ReadSheet(const ExportFile& file, Errors& errors) {
  Sheet sheet;
  sheet.name = file.name;
  CsvReading reading = ReadCsv(file.bytes);
  if (reading.rows.empty() && !reading.fault) {
    errors.Add(sheet, 0, "", "no header row");
    return sheet;
  }
  sheet.usable = true;
  if (!reading.rows.empty()) ReadHeader(sheet, reading.rows.front(), errors);
  if (reading.fault) {
    const CsvFault& fault = *reading.fault;
    errors.Add(sheet, fault.line, sheet.ColumnName(fault.cell - 1), fault.reason);
    sheet.usable = false;
  }
  if (sheet.usable) ReadRows(sheet, reading.rows, errors);
  return sheet;
}

// A date cell as a spreadsheet may have left it: the digits of a date it took for a number,
// the leading zeros dropped (50115 for 050115), put back.
std::string DateCell(std::string_view text) {
  text = Trimmed(text);
  if (AllDigits(text) && text.size() < AccountRecord::kDateLength) {
    return std::string(AccountRecord::kDateLength - text.size(), '0') + std::string(text);
  }
  return std::string(text);
}

// A cell of a stored field read as an export wrote it, whatever value the field holds.
std::optional<std::string> ReadExported(AccountRecord& record, AccountField field,
                                        std::string_view text) {
  const RecordField& f = FieldOf(field);
  if (IsCounter(f.kind)) {
    const std::optional<int64_t> value = Trimmed(text).empty() ? 0 : ReadWholeNumber(text);
    const int64_t low = f.kind == FieldKind::kUInt16 ? 0 : (f.width == 2 ? INT16_MIN : INT32_MIN);
    const int64_t high =
        f.kind == FieldKind::kUInt16 ? UINT16_MAX : (f.width == 2 ? INT16_MAX : INT32_MAX);
    if (!value || *value < low || *value > high)
      return Quoted(text) + " is not a number the field holds";
    record.SetNumber(field, static_cast<int32_t>(*value));
    return std::nullopt;
  }
  if (f.kind == FieldKind::kPackedReal) {
    const std::optional<double> value = ReadDecimal(text);
    const std::optional<Real6> real = value ? Real6FromDouble(*value) : std::nullopt;
    if (!real) return Quoted(text) + " is not a number";
    PackedReal packed;
    PackReal(*real, packed);
    record.SetPacked(field, packed);
    return std::nullopt;
  }
  const std::string cell = f.kind == FieldKind::kDate ? DateCell(text) : std::string(text);
  if (cell.size() > TextCapacity(field)) {
    return Quoted(text) + " is longer than " + std::to_string(TextCapacity(field)) + " characters";
  }
  record.SetText(field, cell);
  return std::nullopt;
}

std::string_view WithoutTrailingSpaces(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  return digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
}

// Text of digits that a spreadsheet took for a number, its leading zeros dropped: 0042 as 42.
bool SameDigits(std::string_view before, std::string_view after) {
  before = WithoutTrailingSpaces(before);
  return AllDigits(before) && AllDigits(after) &&
         WithoutLeadingZeros(before) == WithoutLeadingZeros(after);
}

// Two spellings of one value: as read, or as a tool that trims a cell's spaces left it.
bool SameFieldValue(AccountField field, std::string_view before, std::string_view after) {
  if (before == after) return true;
  const FieldKind kind = FieldOf(field).kind;
  if (kind == FieldKind::kCounted || kind == FieldKind::kChars) {
    if (SameDigits(before, after)) return true;
  }
  if (kind == FieldKind::kCounted) return WithoutTrailingSpaces(before) == after;
  AccountRecord a = AccountRecord::Empty();
  AccountRecord b = AccountRecord::Empty();
  if (ReadExported(a, field, before) || ReadExported(b, field, after)) return false;
  if (SameField(a, b, field)) return true;
  return kind == FieldKind::kDate && WithoutTrailingSpaces(before) == WithoutTrailingSpaces(after);
}

bool ReadTrueFalse(std::string_view text, bool& value) {
  const std::string lower = Lower(Trimmed(text));
  value = lower == "true";
  return value || lower == "false";
}

void DropTrailingZeros(std::string& digits) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// `digits` rounded half up to `count` digits, the count kept (a carry past the first digit
// gives nothing).
std::optional<std::string> RoundedTo(const std::string& digits, size_t count) {
  if (count >= digits.size()) return digits;
  std::string rounded = digits.substr(0, count);
  if (digits[count] >= '5') {
    size_t i = rounded.size();
    while (i > 0 && rounded[i - 1] == '9') rounded[--i] = '0';
    if (i == 0) return std::nullopt;
    ++rounded[i - 1];
  }
  return rounded;
}

// The reserved bytes' hex, or the number a spreadsheet made of hex that is all digits
// (2.02020202020202E+45, its leading zeros dropped): the same when it is the hex's value
// rounded to the digits it shows.
bool SameHex(std::string_view before, std::string_view after) {
  const std::string hex = Lower(Trimmed(before));
  std::string number = Lower(Trimmed(after));
  if (hex == number) return true;
  if (!AllDigits(hex)) return false;
  int64_t exponent = 0;
  const size_t e = number.find('e');
  if (e != std::string::npos) {
    const std::optional<int64_t> read = ReadWholeNumber(number.substr(e + 1));
    if (!read || *read < 0 || *read > 1000) return false;
    exponent = *read;
    number.resize(e);
  }
  const size_t point = number.find('.');
  std::string digits = number.substr(0, point);
  if (point != std::string::npos) digits += number.substr(point + 1);
  if (!AllDigits(digits)) return false;
  // Where the point stands, counted in digits from the first one.
  int64_t whole =
      static_cast<int64_t>(point == std::string::npos ? digits.size() : point) + exponent;
  const size_t lead = digits.find_first_not_of('0');
  const size_t hex_lead = hex.find_first_not_of('0');
  if (lead == std::string::npos || hex_lead == std::string::npos) {
    return lead == std::string::npos && hex_lead == std::string::npos;
  }
  digits.erase(0, lead);
  whole -= static_cast<int64_t>(lead);
  const std::string value = hex.substr(hex_lead);
  if (whole != static_cast<int64_t>(value.size())) return false;
  DropTrailingZeros(digits);
  std::optional<std::string> rounded = RoundedTo(value, digits.size());
  if (!rounded) return false;
  DropTrailingZeros(*rounded);
  return *rounded == digits;
}

bool SameIsoDate(std::string_view before, std::string_view after) {
  if (Trimmed(before).empty() || Trimmed(after).empty()) {
    return Trimmed(before).empty() && Trimmed(after).empty();
  }
  const int32_t day = ReadIsoDay(Trimmed(before));
  return day != kInvalidDay && ReadSpreadsheetDays(after).Has(day);
}

// Whether an ISO cell agrees with the stored date it stands beside.
bool AgreesWith(std::string_view iso, const AccountRecord& record, AccountField field,
                const DateUnit& dates) {
  const std::string_view stored = record.Text(field);
  if (stored.find_first_not_of(' ') == std::string_view::npos) return Trimmed(iso).empty();
  return ReadSpreadsheetDays(iso).Has(dates.PictureDayNumber(kStoredDatePicture, stored));
}

class Comparison {
 public:
  Comparison(const Sheet& before, const Sheet& after, const DateUnit& dates, Errors& errors)
      : before_(before), after_(after), dates_(dates), errors_(errors) {
    for (const std::optional<ExportColumn>& column : after.columns) {
      if (column && before.CellOf(*column)) shared_.push_back(*column);
    }
    for (const ExportColumn& column : shared_) {
      if (column.kind == ColumnKind::kField) edits_.columns.set(static_cast<size_t>(column.field));
    }
  }

  ExportEdits Run() {
    const std::map<int32_t, const Row*> before_rows = BeforeByRecord();
    std::map<int32_t, int64_t> seen;
    for (const Row& row : after_.rows) {
      const std::optional<std::string>& record_cell = Cell(after_, row, {ColumnKind::kRecord});
      if (!record_cell) continue;
      if (Trimmed(*record_cell).empty()) {
        Added(row);
        continue;
      }
      const std::optional<int32_t> record = RecordNumber(after_, row, *record_cell);
      if (!record) continue;
      const auto found = before_rows.find(*record);
      if (found == before_rows.end()) {
        errors_.Add(after_, row.line, "record",
                    "record " + std::to_string(*record) + " is not in " + before_.name +
                        " (a new account has an empty record number)");
      } else if (const auto [at, first] = seen.emplace(*record, row.line); !first) {
        errors_.Add(
            after_, row.line, "record",
            "record " + std::to_string(*record) + " is also on line " + std::to_string(at->second));
      } else {
        Paired(*found->second, row, *record);
      }
    }
    return std::move(edits_);
  }

 private:
  static const std::optional<std::string>& Cell(const Sheet& sheet, const Row& row,
                                                const ExportColumn& column) {
    static const std::optional<std::string> kNone;
    const std::optional<size_t> cell = sheet.CellOf(column);
    return cell ? row.cells[*cell] : kNone;
  }

  std::optional<int32_t> RecordNumber(const Sheet& sheet, const Row& row, std::string_view text) {
    const std::optional<int64_t> number = ReadWholeNumber(text);
    if (!number || *number < 1 || *number > INT32_MAX) {
      errors_.Add(sheet, row.line, "record", Quoted(text) + " is not a record number");
      return std::nullopt;
    }
    return static_cast<int32_t>(*number);
  }

  std::map<int32_t, const Row*> BeforeByRecord() {
    std::map<int32_t, const Row*> rows;
    for (const Row& row : before_.rows) {
      const std::optional<std::string>& cell = Cell(before_, row, {ColumnKind::kRecord});
      if (!cell) continue;
      const std::optional<int32_t> record = RecordNumber(before_, row, *cell);
      if (!record) continue;
      if (const auto [at, first] = rows.emplace(*record, &row); !first) {
        errors_.Add(before_, row.line, "record",
                    "record " + std::to_string(*record) + " is also on line " +
                        std::to_string(at->second->line));
      }
    }
    return rows;
  }

  bool Deleted(const Sheet& sheet, const Row& row) {
    const std::optional<std::string>& name = Cell(sheet, row, {ColumnKind::kField});
    const std::optional<std::string>& deleted = Cell(sheet, row, {ColumnKind::kDeleted});
    bool is_deleted = false;
    return (name && *name == "*") || (deleted && ReadTrueFalse(*deleted, is_deleted) && is_deleted);
  }

  void Paired(const Row& before, const Row& after, int32_t record) {
    if (Deleted(before_, before)) {
      ++edits_.deleted;
      return;
    }
    AccountEdit edit;
    edit.before_line = before.line;
    edit.after_line = after.line;
    edit.record = record;
    edit.before = AccountRecord::Empty();
    edit.after = AccountRecord::Empty();
    bool bad = false;
    for (const ExportColumn& column : shared_) {
      const std::optional<std::string>& b = Cell(before_, before, column);
      const std::optional<std::string>& a = Cell(after_, after, column);
      if (!b || !a) {
        bad = true;
      } else if (column.kind == ColumnKind::kField) {
        bad |= !FieldCell(edit, column.field, before, *b, after, *a);
      }
    }
    for (const ExportColumn& column : shared_) {
      const std::optional<std::string>& b = Cell(before_, before, column);
      const std::optional<std::string>& a = Cell(after_, after, column);
      if (b && a && column.read_only()) bad |= !ReadOnlyCell(edit, column, after, *b, *a);
    }
    if (bad) return;
    if (edit.changed.none()) {
      ++edits_.unchanged;
    } else {
      edits_.edits.push_back(std::move(edit));
    }
  }

  bool FieldCell(AccountEdit& edit, AccountField field, const Row& before_row,
                 const std::string& before, const Row& after_row, const std::string& after) {
    const std::string key(FieldOf(field).key);
    if (std::optional<std::string> reason = ReadExported(edit.before, field, before)) {
      errors_.Add(before_, before_row.line, key, *reason);
      return false;
    }
    if (SameFieldValue(field, before, after)) {
      CopyField(edit.before, edit.after, field);
      return true;
    }
    const std::string typed = FieldOf(field).kind == FieldKind::kDate ? DateCell(after) : after;
    if (std::optional<std::string> reason = PutEditedValue(edit.after, field, typed, dates_)) {
      errors_.Add(after_, after_row.line, key, *reason);
      return false;
    }
    if (!SameField(edit.before, edit.after, field, Reading::kAsStored)) {
      edit.changed.set(static_cast<size_t>(field));
    }
    return true;
  }

  static void CopyField(const AccountRecord& from, AccountRecord& to, AccountField field) {
    const RecordField& f = FieldOf(field);
    std::copy_n(from.bytes().begin() + f.offset, f.width, to.bytes().begin() + f.offset);
  }

  bool ReadOnlyCell(const AccountEdit& edit, const ExportColumn& column, const Row& row,
                    const std::string& before, const std::string& after) {
    bool same = false;
    bool before_value = false;
    bool after_value = false;
    switch (column.kind) {
      case ColumnKind::kRecord:
        return true;  // the rows were paired by it
      case ColumnKind::kDeleted:
        same = ReadTrueFalse(after, after_value) && ReadTrueFalse(before, before_value) &&
               after_value == before_value;
        break;
      case ColumnKind::kNameLength:
        // Unchanged, or changed to the length of a changed name.
        same = (ReadWholeNumber(before).has_value() &&
                ReadWholeNumber(before) == ReadWholeNumber(after)) ||
               (edit.changed.test(static_cast<size_t>(AccountField::kName)) &&
                ReadWholeNumber(after) == static_cast<int64_t>(edit.after.NameView().size()));
        break;
      case ColumnKind::kReserved:
        same = SameHex(before, after);
        break;
      case ColumnKind::kIsoDate:
        return IsoCell(edit, column.field, row, before, after);
      case ColumnKind::kField:
        return true;
    }
    if (!same) {
      errors_.Add(after_, row.line, std::string(KeyOf(column)),
                  Quoted(after) + " where " + Quoted(before) +
                      " was: the column only says what the record holds and cannot be changed");
    }
    return same;
  }

  // A date's ISO twin may change only to agree with its stored date's change.
  bool IsoCell(const AccountEdit& edit, AccountField field, const Row& row,
               const std::string& before, const std::string& after) {
    if (SameIsoDate(before, after)) return true;
    const std::string key(KeyOf({ColumnKind::kIsoDate, field}));
    const std::string stored_key(FieldOf(field).key);
    if (!edits_.columns.test(static_cast<size_t>(field)) ||
        !edit.changed.test(static_cast<size_t>(field))) {
      errors_.Add(after_, row.line, key,
                  Quoted(after) + " where " + Quoted(before) +
                      " was: the ISO form cannot be changed alone; change " + stored_key);
      return false;
    }
    if (!AgreesWith(after, edit.after, field, dates_)) {
      errors_.Add(after_, row.line, key,
                  Quoted(after) + " does not agree with " + stored_key + " " +
                      Quoted(edit.after.Text(field)));
      return false;
    }
    return true;
  }

  void Added(const Row& row) {
    if (Deleted(after_, row)) {
      ++edits_.deleted;
      return;
    }
    AccountEdit edit;
    edit.after_line = row.line;
    edit.before = AccountRecord::Empty();
    edit.after = AccountRecord::Empty();
    bool bad = false;
    for (const ExportColumn& column : shared_) {
      const std::optional<std::string>& cell = Cell(after_, row, column);
      if (!cell) {
        bad = true;
        continue;
      }
      if (column.kind != ColumnKind::kField) continue;
      const AccountField field = column.field;
      const std::string typed = FieldOf(field).kind == FieldKind::kDate ? DateCell(*cell) : *cell;
      if (std::optional<std::string> reason = PutEditedValue(edit.after, field, typed, dates_)) {
        errors_.Add(after_, row.line, std::string(FieldOf(field).key), *reason);
        bad = true;
      } else {
        edit.changed.set(static_cast<size_t>(field));
      }
    }
    for (const ExportColumn& column : shared_) {
      const std::optional<std::string>& cell = Cell(after_, row, column);
      if (bad || column.kind != ColumnKind::kIsoDate || Trimmed(*cell).empty()) continue;
      if (!edit.changed.test(static_cast<size_t>(column.field)) ||
          !AgreesWith(*cell, edit.after, column.field, dates_)) {
        errors_.Add(
            after_, row.line, std::string(KeyOf(column)),
            Quoted(*cell) + " does not agree with " + std::string(FieldOf(column.field).key));
        bad = true;
      }
    }
    if (!bad) edits_.edits.push_back(std::move(edit));
  }

  const Sheet& before_;
  const Sheet& after_;
  const DateUnit& dates_;
  Errors& errors_;
  std::vector<ExportColumn> shared_;
  ExportEdits edits_;
};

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

BadInput::BadInput(std::vector<InputError> errors)
    : Refusal(Listed(errors)), errors_(std::move(errors)) {}

ExportEdits CompareExports(const ExportFile& before, const ExportFile& after,
                           const DateUnit& dates) {
  std::vector<InputError> list;
  Errors errors(list);
  const Sheet before_sheet = ReadSheet(before, errors);
  const Sheet after_sheet = ReadSheet(after, errors);
  if (!before_sheet.usable || !after_sheet.usable) throw BadInput(std::move(list));
  ExportEdits edits = Comparison(before_sheet, after_sheet, dates, errors).Run();
  if (!list.empty()) throw BadInput(std::move(list));
  return edits;
}

}  // namespace hord
