/*
 * Reads an export's header into a map from column to cell, then hands out the rows that fit it,
 * noting the misfits in an error list the caller owns. `Next`, `NextWithCell` and `ReadAgain`
 * judge a row's shape; `ReadCells` afterwards turns its text into record bytes. Once `usable_` is
 * false, for a needed column missing or a fault in the CSV, the two `Next` methods give no more
 * rows.
 */
#include "account_text/export_sheet.h"

#include <algorithm>

#include "account_text/field_values.h"
#include "account_text/record_text.h"

namespace hord {

ExportSheet::ExportSheet(const ExportFile& file, std::vector<InputError>& errors)
    : name_(file.name), errors_(errors), reader_(file.bytes) {
  // -1 marks a column the file lacks, since 0 is a real cell; it must be set before `ReadHeader`
  // looks for twins.
  cell_of_.fill(-1);
  CsvRow header;
  if (reader_.Next(header)) {
    usable_ = true;
    ReadHeader(header);
  } else if (reader_.fault()) {
    NoteFault(reader_);
  } else {
    Bad(0, "", "no header row");
  }
}

void ExportSheet::ReadHeader(const CsvRow& header) {
  for (const std::string& cell : header.cells) {
    const std::string key(TrimmedSpaces(cell));
    std::optional<ExportColumn> column = ColumnNamed(key);
    if (key.empty()) {
      // A separator at the end of the header, as some tools write one: its cells must be empty.
    } else if (!column) {
      Bad(header.line, Quoted(key), "a column no export has");
    } else if (CellOf(*column)) {
      Bad(header.line, key, "a second column of this name");
      column.reset();
    }
    if (column) cell_of_[SlotOf(*column)] = static_cast<int16_t>(columns_.size());
    // Pushed for every header cell, known or not, so an index here is also the cell's index in a
    // row: in `record,,name` the name is cell 2. A twin was reset above, so the first column keeps
    // the slot.
    columns_.push_back(column);
    nameless_.push_back(key.empty());
  }
  for (ColumnKind needed : {ColumnKind::kRecord, ColumnKind::kField}) {
    const ExportColumn column{needed, AccountField::kName};
    if (!CellOf(column)) {
      Bad(header.line, "", "no " + std::string(KeyOf(column)) + " column");
      usable_ = false;
    }
  }
}

// Gives each pair of kind and field its own slot: with 10 fields, kind 2 and field 3 would be slot
// 23.
size_t ExportSheet::SlotOf(const ExportColumn& column) {
  return static_cast<size_t>(column.kind) * kAccountFields.size() +
         static_cast<size_t>(column.field);
}

std::optional<size_t> ExportSheet::CellOf(const ExportColumn& column) const {
  const int16_t cell = cell_of_[SlotOf(column)];
  if (cell < 0) return std::nullopt;
  return static_cast<size_t>(cell);
}

std::string ExportSheet::ColumnName(size_t cell) const {
  if (cell < columns_.size() && columns_[cell]) return std::string(KeyOf(*columns_[cell]));
  return "cell " + std::to_string(cell + 1);
}

void ExportSheet::Bad(int64_t line, std::string column, std::string reason) {
  errors_.push_back({name_, line, std::move(column), std::move(reason)});
}

void ExportSheet::NoteFault(const CsvReader& reader) {
  const CsvFault& fault = *reader.fault();
  // The fault counts cells from 1, `ColumnName` from 0. In a broken header no column is known yet,
  // so the message says "cell" and the number.
  Bad(fault.line, ColumnName(fault.cell - 1), fault.reason);
  usable_ = false;
}

bool ExportSheet::Holds(const SheetRow& row) {
  const size_t width = columns_.size();
  const std::vector<std::string>& cells = row.csv.cells;
  const auto filled = [](const std::string& cell) { return !TrimmedSpaces(cell).empty(); };
  if (std::none_of(cells.begin(), cells.end(), filled)) return false;  // a row of empty cells
  // Under a header of 3 cells, `a,b,c,,` passes, as the extra cells are empty, but `a,b` is
  // refused. The size test must come first, or `begin() + width` could pass the end.
  if (cells.size() < width || std::any_of(cells.begin() + width, cells.end(), filled)) {
    Bad(row.line(), "",
        std::to_string(cells.size()) + " cells where the header has " + std::to_string(width));
    return false;
  }
  bool holds = true;
  for (size_t c = 0; c < width; ++c) {
    if (nameless_[c] && filled(cells[c])) {
      Bad(row.line(), ColumnName(c), "a value under a column without a name");
      holds = false;
    }
  }
  return holds;
}

bool ExportSheet::Next(SheetRow& row) {
  while (usable_ && reader_.Next(row.csv)) {
    if (Holds(row)) return true;
  }
  if (reader_.fault()) NoteFault(reader_);
  return false;
}

bool ExportSheet::NextWithCell(SheetRow& row, size_t cell) {
  const bool any_nameless = std::find(nameless_.begin(), nameless_.end(), true) != nameless_.end();
  while (usable_ && reader_.Next(row.csv, cell)) {
    // A row of the right width with this cell filled, under a header without nameless columns, is
    // one `Holds` would accept, so it need not be read again.
    if (!any_nameless && row.csv.cells.size() == columns_.size() &&
        !TrimmedSpaces(row.csv.cells[cell]).empty()) {
      return true;
    }
    if (ReadAgain(row.csv, row)) return true;  // rarely: read whole, to be judged as `Next` does
  }
  if (reader_.fault()) NoteFault(reader_);
  return false;
}

bool ExportSheet::ReadAgain(const CsvRow& from, SheetRow& row) {
  CsvReader again(reader_, from);
  return again.Next(row.csv) && Holds(row);
}

// The row must have passed `Holds`, which ensures a cell for each column. It goes on after a bad
// cell, so each one in the row is named.
bool ExportSheet::ReadCells(SheetRow& row) {
  bool read = true;
  row.cells.resize(columns_.size());
  for (size_t c = 0; c < columns_.size(); ++c) {
    if (!PutRecordBytes(row.csv.cells[c], row.cells[c])) {
      Bad(row.line(), ColumnName(c), "not UTF-8 text of characters an account can hold");
      read = false;
    }
  }
  return read;
}

}  // namespace hord
