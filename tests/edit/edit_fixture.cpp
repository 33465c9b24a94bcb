/*
 * Runs HordEdit inside the test process on a bank in a temporary folder and gathers its output. A
 * test usually stores records, exports them to CSV, alters the rows through Edited and passes both
 * files to Edit. The clock, file system and change log are shared by all runs of one fixture.
 */
#include "tests/edit/edit_fixture.h"

#include "account_text/record_text.h"
#include "bank/dates.h"
#include "list/exports.h"
#include "platform/run_main.h"

namespace hord::testing {

EditFixture::EditFixture() {
  change_log_ =
      std::make_unique<ChangeLog>(ChangeLogSetup{"HordEdit", "sysop", dir_.File("changes.log")},
                                  clock_, system_log_, err_, files_);
}

// Rewrites the whole bank with one record changed. An index equal to the count appends; one
// further on, or a negative one, makes at() throw, so with 3 records 3 appends and 4 throws.
void EditFixture::DoorWrites(int32_t index, const AccountRecord& record) {
  std::vector<AccountRecord> records = Stored();
  if (static_cast<size_t>(index) == records.size()) {
    records.push_back(record);
  } else {
    records.at(static_cast<size_t>(index)) = record;
  }
  Store(records);
}

std::string EditFixture::Export(const std::string& name, bool with_passwords) {
  Collected csv;
  DateUnit dates(clock_);
  DateReader reader(dates);
  WriteExport(files_, ExportFormat::kCsv, bank(), with_passwords, reader, csv);
  WriteText(name, csv.text);
  return csv.text;
}

void EditFixture::WriteText(const std::string& name, const std::string& text) {
  std::ofstream(dir_.File(name), std::ios::binary) << text;
}

std::string EditFixture::ReadText(const std::string& name) const {
  std::ifstream in(dir_.File(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int EditFixture::Edit(const std::vector<std::string>& arguments) { return Edit(arguments, files_); }

int EditFixture::Edit(const std::vector<std::string>& arguments, FileSystem& files) {
  // Emptied so that out() and err() tell of the latest run alone. The system log is not emptied
  // here, and a sink marked gone stays gone.
  out_.text.clear();
  err_.text.clear();
  Host host(clock_, out_, err_, files);
  host.SetChangeLog(*change_log_);
  return RunMain(host, [&] { return RunHordEdit(host, arguments); });
}

std::vector<std::string> EditFixture::LogFileLines() const {
  std::vector<std::string> lines;
  std::ifstream in(dir_.File("changes.log"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string EditFixture::Edited(const std::string& csv, const RowEdit& edit) const {
  std::string result;
  size_t start = 0;
  int line = 0;
  while (start < csv.size()) {
    size_t end = csv.find('\n', start);
    if (end == std::string::npos) end = csv.size();
    std::string text = csv.substr(start, end - start);
    const bool crlf = !text.empty() && text.back() == '\r';
    if (crlf) text.pop_back();
    ++line;
    if (line > 1) {
      std::vector<std::string> cells = SplitCells(text);
      edit(line, cells);
      text = JoinCells(cells);
    }
    result += text + (crlf ? "\r\n" : "\n");
    start = end + 1;
  }
  return result;
}

// Quotes stay in the cells, so JoinCells restores the line exactly: a,"b,c",d gives three cells,
// the second being "b,c" with its quotes. A doubled quote flips the state twice and changes
// nothing.
std::vector<std::string> SplitCells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      cell += c;
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += c;
    }
  }
  cells.push_back(cell);
  return cells;
}

std::string JoinCells(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) line += (i == 0 ? "" : ",") + cells[i];
  return line;
}

size_t ColumnOf(const std::string& csv, const std::string& key) {
  const std::vector<std::string> header = SplitCells(csv.substr(0, csv.find_first_of("\r\n")));
  for (size_t i = 0; i < header.size(); ++i) {
    if (header[i] == key) return i;
  }
  // An unknown key gives the column count, which is one past the last valid index.
  return header.size();
}

}  // namespace hord::testing
