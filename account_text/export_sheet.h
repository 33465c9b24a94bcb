// One export file as HordEdit reads it: the columns of its header row, then its rows one at a
// time, each cell in code page 437, so that a whole bank's export is never held twice. What
// cannot be read is added to the list of bad input, named by file, line and column.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "account_text/csv_reader.h"
#include "account_text/export_columns.h"
#include "account_text/export_edits.h"

namespace hord {

struct SheetRow {
  CsvRow csv;                      // as read
  std::vector<std::string> cells;  // by column, once `ReadCells` read them
  int64_t line() const { return csv.line; }
};

class ExportSheet {
 public:
  // Reads the header row: a column no export has, a column twice, no `record` or no `name`
  // column are bad input.
  ExportSheet(const ExportFile& file, std::vector<InputError>& errors);

  // False once the rows cannot be read: a header that lacks a column the rows need, or a
  // malformed file.
  bool usable() const { return usable_; }
  const std::string& name() const { return name_; }
  const std::vector<std::optional<ExportColumn>>& columns() const { return columns_; }
  std::optional<size_t> CellOf(const ExportColumn& column) const;
  // The column's key, or "cell N" for a cell of no known column.
  std::string ColumnName(size_t cell) const;
  void Bad(int64_t line, std::string column, std::string reason);

  // The next row after the header into `row` (its room used again), its cells not yet read
  // as text: false at the end and at a fault. A row of another number of cells than the
  // header's, or with a value under a header cell left empty, is bad input and passed over; a
  // row of empty cells is passed over.
  bool Next(SheetRow& row);
  // The same, but only the cell `cell` is read as text, the others left empty: quicker, for
  // finding the rows.
  bool NextWithCell(SheetRow& row, size_t cell);
  // The row a reader met before, read again whole.
  bool ReadAgain(const CsvRow& from, SheetRow& row);
  // The row's cells as text; a cell that is not is bad input. False when one was not.
  bool ReadCells(SheetRow& row);

 private:
  void ReadHeader(const CsvRow& header);
  // Whether a row read whole is one to compare; says why not.
  bool Holds(const SheetRow& row);
  void NoteFault(const CsvReader& reader);
  static size_t SlotOf(const ExportColumn& column);

  std::string name_;
  std::vector<InputError>& errors_;
  CsvReader reader_;
  std::vector<std::optional<ExportColumn>> columns_;
  std::vector<bool> nameless_;  // by cell: a header cell left empty
  // Each column's cell, -1 for none, by `SlotOf`: looked up for every cell of every row.
  std::array<int16_t, (static_cast<size_t>(ColumnKind::kReserved) + 1) * kAccountFields.size()>
      cell_of_;
  bool usable_ = false;
};

}  // namespace hord
