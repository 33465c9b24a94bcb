/*
 * Walks the text once, front to back. The constructor settles the separator, then each call of
 * Next reads one row from at_, cell by cell. ReadCell and ReadQuoted stop at a separator or line
 * end without passing it, and Next passes it and decides whether the row goes on. A fault is kept
 * and makes every later Next return false.
 */
#include "account_text/csv_reader.h"

namespace hord {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

std::string_view WithoutByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  return bytes;
}

// The first row's separator.
char SeparatorOf(std::string_view text) {
  bool quoted = false;
  bool semicolon = false;
  for (char c : text) {
    // A doubled quote flips this twice, so separators and line ends inside a quoted cell stay out
    // of the choice.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (IsLineEnd(c)) break;
    // A comma decides at once, even after a semicolon: a;b,c is split at the comma.
    if (c == ',') return ',';
    semicolon |= c == ';';
  }
  return semicolon ? ';' : ',';
}

}  // namespace

CsvReader::CsvReader(std::string_view bytes)
    : text_(WithoutByteOrderMark(bytes)), separator_(SeparatorOf(text_)) {
  // The quote is among them so that the scan of an unquoted cell halts there and ReadCell can
  // report it.
  for (char end : {separator_, '\r', '\n', '"'}) ends_[static_cast<uint8_t>(end)] = true;
}

CsvReader::CsvReader(const CsvReader& other, const CsvRow& from)
    : text_(other.text_),
      separator_(other.separator_),
      ends_(other.ends_),
      at_(from.position),
      line_(from.line) {}

// The line number is taken over with the position, so faults met on this second reading still name
// the right line. A fault of the other reader is not carried over.
bool CsvReader::Next(CsvRow& row, size_t only_cell) {
  if (fault_) return false;
  while (at_ < text_.size() && IsLineEnd(text_[at_])) SkipLineEnd();  // empty lines
  if (at_ == text_.size()) return false;
  row.line = line_;
  row.position = at_;
  size_t count = 0;
  for (;;) {
    if (count == row.cells.size()) row.cells.emplace_back();
    std::string& cell = row.cells[count];
    cell.clear();
    const bool keep = only_cell == kEveryCell || only_cell == count;
    // keep compares the index from 0; the raised count is the cell's number from 1, as faults give
    // it.
    if (!ReadCell(keep ? &cell : nullptr, ++count)) return false;
    if (at_ == text_.size()) break;
    if (IsLineEnd(text_[at_])) {
      SkipLineEnd();
      break;
    }
    // When the text ends right after a separator, the loop still reads one more, empty cell: a,
    // gives two cells.
    ++at_;  // the separator
  }
  // Drops the cells left over from a longer row read before.
  row.cells.resize(count);
  return true;
}

bool CsvReader::ReadCell(std::string* cell, size_t number) {
  if (at_ < text_.size() && text_[at_] == '"') return ReadQuoted(cell, number);
  const size_t start = at_;
  while (at_ < text_.size() && !ends_[static_cast<uint8_t>(text_[at_])]) ++at_;
  if (at_ < text_.size() && text_[at_] == '"') {
    fault_ = CsvFault{line_, number, "a quote inside a cell that is not quoted"};
    return false;
  }
  if (cell != nullptr) cell->assign(text_.substr(start, at_ - start));
  return true;
}

bool CsvReader::ReadQuoted(std::string* cell, size_t number) {
  // line_ moves on with line ends inside the quotes, so the opening line is kept for the fault of
  // a quote never closed.
  const int64_t opened = line_;
  ++at_;
  for (;;) {
    const size_t run = text_.find_first_of("\"\r\n", at_);
    if (run == std::string_view::npos) {
      fault_ = CsvFault{opened, number, "a quote that is never closed"};
      return false;
    }
    if (cell != nullptr) cell->append(text_.substr(at_, run - at_));
    at_ = run;
    if (IsLineEnd(text_[at_])) {  // a line end within the quotes is the cell's own
      const size_t before = at_;
      SkipLineEnd();
      if (cell != nullptr) cell->append(text_.substr(before, at_ - before));
    } else if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
      if (cell != nullptr) *cell += '"';
      at_ += 2;
    } else {
      ++at_;
      if (at_ < text_.size() && text_[at_] != separator_ && !IsLineEnd(text_[at_])) {
        fault_ = CsvFault{line_, number, "text after the closing quote of a cell"};
        return false;
      }
      return true;
    }
  }
}

// CR LF, LF or CR.
void CsvReader::SkipLineEnd() {
  // CR LF is passed as one line end, so the line count rises by one.
  if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++at_;
  ++at_;
  ++line_;
}

}  // namespace hord
