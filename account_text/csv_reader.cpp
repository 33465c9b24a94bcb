#include "account_text/csv_reader.h"

namespace hord {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The header row's separator.
char SeparatorOf(std::string_view text) {
  bool quoted = false;
  bool semicolon = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (IsLineEnd(c)) break;
    if (c == ',') return ',';
    semicolon |= c == ';';
  }
  return semicolon ? ';' : ',';
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text), separator_(SeparatorOf(text)) {}

  CsvReading ReadAll() {
    CsvReading reading;
    while (at_ < text_.size()) {
      if (IsLineEnd(text_[at_])) {  // an empty line
        SkipLineEnd();
        continue;
      }
      CsvRow row;
      row.line = line_;
      if (!ReadRow(row, reading.fault)) break;
      reading.rows.push_back(std::move(row));
    }
    return reading;
  }

 private:
  bool ReadRow(CsvRow& row, std::optional<CsvFault>& fault) {
    for (;;) {
      std::string cell;
      if (!ReadCell(cell, row.cells.size() + 1, fault)) return false;
      row.cells.push_back(std::move(cell));
      if (at_ == text_.size()) return true;
      if (IsLineEnd(text_[at_])) {
        SkipLineEnd();
        return true;
      }
      ++at_;  // the separator
    }
  }

  bool ReadCell(std::string& cell, size_t number, std::optional<CsvFault>& fault) {
    if (at_ < text_.size() && text_[at_] == '"') return ReadQuoted(cell, number, fault);
    const size_t start = at_;
    while (at_ < text_.size() && text_[at_] != separator_ && !IsLineEnd(text_[at_])) {
      if (text_[at_] == '"') {
        fault = CsvFault{line_, number, "a quote inside a cell that is not quoted"};
        return false;
      }
      ++at_;
    }
    cell.assign(text_.substr(start, at_ - start));
    return true;
  }

  bool ReadQuoted(std::string& cell, size_t number, std::optional<CsvFault>& fault) {
    const int64_t opened = line_;
    ++at_;
    for (;;) {
      if (at_ == text_.size()) {
        fault = CsvFault{opened, number, "a quote that is never closed"};
        return false;
      }
      const char c = text_[at_];
      if (c == '"' && at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
        cell += '"';
        at_ += 2;
      } else if (c == '"') {
        ++at_;
        if (at_ < text_.size() && text_[at_] != separator_ && !IsLineEnd(text_[at_])) {
          fault = CsvFault{line_, number, "text after the closing quote of a cell"};
          return false;
        }
        return true;
      } else if (IsLineEnd(c)) {
        const size_t before = at_;
        SkipLineEnd();
        cell.append(text_.substr(before, at_ - before));
      } else {
        cell += c;
        ++at_;
      }
    }
  }

  // CR LF, LF or CR.
  void SkipLineEnd() {
    if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++at_;
    ++at_;
    ++line_;
  }

  std::string_view text_;
  char separator_;
  size_t at_ = 0;
  int64_t line_ = 1;
};

}  // namespace

CsvReading ReadCsv(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  return Reader(bytes).ReadAll();
}

}  // namespace hord
