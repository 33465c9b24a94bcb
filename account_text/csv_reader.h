// A CSV file as spreadsheets and scripts save one: UTF-8 with or without a byte-order mark,
// CR LF, LF or CR line ends, cells quoted as RFC 4180 quotes them (a quoted cell may hold the
// separator, a line end and doubled quotes). The separator is the first row's: `;` when it
// has semicolons and no comma, else `,`. Empty lines are passed over.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hord {

struct CsvRow {
  int64_t line = 0;     // where the row starts, from 1
  size_t position = 0;  // where it starts in the text after the byte-order mark
  std::vector<std::string> cells;
};

// What stops the reading: where, and why.
struct CsvFault {
  int64_t line = 0;
  size_t cell = 0;  // from 1
  std::string reason;
};

// Reads a row at a time, so a large file is never held twice; the bytes must outlive it.
class CsvReader {
 public:
  explicit CsvReader(std::string_view bytes);
  // Reads again from a row another reader of the same bytes met.
  CsvReader(const CsvReader& other, const CsvRow& from);

  static constexpr size_t kEveryCell = static_cast<size_t>(-1);
  // The next row into `row`, whose cells' room is used again; false at the end and at the
  // first fault (a quote inside an unquoted cell, text after a closing quote, a quote never
  // closed), which is then the last thing read. With `only_cell` (from 0), the other cells
  // are counted and left empty, which is quicker.
  bool Next(CsvRow& row, size_t only_cell = kEveryCell);
  const std::optional<CsvFault>& fault() const { return fault_; }

 private:
  // Into `cell` unless it is null; `number` from 1 for a fault.
  bool ReadCell(std::string* cell, size_t number);
  bool ReadQuoted(std::string* cell, size_t number);
  void SkipLineEnd();

  std::string_view text_;
  char separator_;
  std::array<bool, 256> ends_{};  // the bytes an unquoted cell ends at, or must not hold
  size_t at_ = 0;
  int64_t line_ = 1;
  std::optional<CsvFault> fault_;
};

}  // namespace hord
