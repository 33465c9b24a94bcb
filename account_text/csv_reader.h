// A CSV file as spreadsheets and scripts save one: UTF-8 with or without a byte-order mark,
// CR LF, LF or CR line ends, cells quoted as RFC 4180 quotes them (a quoted cell may hold the
// separator, a line end and doubled quotes). The separator is the header row's: `;` when it
// has semicolons and no comma, else `,`. Empty lines are passed over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hord {

struct CsvRow {
  int64_t line = 0;  // where the row starts, from 1
  std::vector<std::string> cells;
};

// What stops the reading: where, and why.
struct CsvFault {
  int64_t line = 0;
  size_t cell = 0;  // from 1
  std::string reason;
};

struct CsvReading {
  std::vector<CsvRow> rows;  // the header row first
  std::optional<CsvFault> fault;
};

// The rows up to the first fault (a quote inside an unquoted cell, text after a closing
// quote, a quote never closed), which is then the last thing read.
CsvReading ReadCsv(std::string_view bytes);

}  // namespace hord
