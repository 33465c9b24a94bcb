/*
 * Checks how the name and password of an account come out in the CSV and JSON exports. Each case
 * writes a bank of one record, exports it with passwords into a string, cuts the two fields out of
 * the row and compares them with the exact expected text. The cases cover quoting, escaping,
 * padding and bytes that have no plain printable form.
 */
#include <gtest/gtest.h>

#include "list/exports.h"
#include "platform/clock.h"
#include "platform/files/real_file_system.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

RealFileSystem files;  // this host's: it holds no state

using testing::LiveAccount;

// One string takes both kinds of write, so the row reads in output order.
struct Collect : TextSink {
  std::string text;
  void Write(std::string_view t) override { text += t; }
  void WriteUtf8(std::string_view t) override { text += t; }
};

// The name and password fields of one account, as the export writes them.
std::string Exported(ExportFormat format, const std::string& name, const std::string& password) {
  testing::TempDir dir;
  AccountRecord record = LiveAccount(name);
  record.SetPassword(password);
  testing::WriteBytes(dir.File("hord.dat"), testing::BytesOf({record}));
  FakeClock clock(LocalTime{2024, 3, 15, 12, 0});
  DateUnit dates(clock);
  DateReader reader(dates);
  Collect out;
  WriteExport(files, format, dir.File("hord.dat"), true, reader, out);
  // CSV starts with a header line, which is skipped; JSON is searched from its start.
  std::string row = out.text.substr(format == ExportFormat::kCsv ? out.text.find('\n') + 1 : 0);
  if (format == ExportFormat::kJson) {
    size_t from = row.find("\"name\":");
    return row.substr(from, row.find(",\"time_balance\"") - from);
  }
  // Steps over three commas, those after record, deleted and name_length, to reach the name.
  size_t from = row.find(',', row.find(',', row.find(',') + 1) + 1) + 1;  // after name_length
  std::string rest = row.substr(from);
  // The fields end where the time balance stands between commas. A test name or password holding
  // that same number between commas would cut the row short.
  return rest.substr(0, rest.find("," + std::to_string(record.TimeBalance()) + ","));
}

TEST(ExportFieldsTest, TextFieldsAreQuotedEscapedAndShownAsGlyphs) {
  struct Case {
    std::string name, password, csv, json;
  } cases[] = {
      {"JOHN SMITH", "SECRET", "JOHN SMITH,SECRET         ",
       "\"name\":\"JOHN SMITH\",\"password\":\"SECRET         \""},
      {"SAY \"HI\"", "A,B", "\"SAY \"\"HI\"\"\",\"A,B            \"",
       "\"name\":\"SAY \\\"HI\\\"\",\"password\":\"A,B            \""},
      {"BACK\\SLASH", "~", "BACK\\SLASH,~              ",
       "\"name\":\"BACK\\\\SLASH\",\"password\":\"~              \""},
      {"\x01\"\x84,\x7F", "\x1B\\", "\"\u263A\"\"\u00E4,\u2302\",\u2190\\             ",
       "\"name\":\"\u263A\\\"\u00E4,\u2302\",\"password\":\"\u2190\\\\             \""},
      {std::string("N\0L", 3) + "\xFF", "\xDB", "N\u2400L\u00A0,\u2588              ",
       "\"name\":\"N\u2400L\u00A0\",\"password\":\"\u2588              \""},
  };
  // CSV quotes a field only for a comma or a quote and doubles the inner quotes, while a backslash
  // stays single; JSON escapes both quote and backslash. Passwords come padded to 15 characters,
  // names do not.
  for (const Case& c : cases) {
    EXPECT_EQ(Exported(ExportFormat::kCsv, c.name, c.password), c.csv) << c.name;
    EXPECT_EQ(Exported(ExportFormat::kJson, c.name, c.password), c.json) << c.name;
  }
}

}  // namespace
}  // namespace hord
