// Each program with its standard output a pipe whose reader is gone before it starts, as when a
// pager quits: no false "write failed", the status a shell gives a program ended by SIGPIPE,
// and nothing changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/account_record.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/records.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using testing::BytesOf;
using testing::LiveAccount;
using testing::TempDir;
using testing::WriteBytes;
using testing::WriteText;

TEST(ClosedOutputTest, EachProgramStopsWithoutAWordAndChangesNothing) {
  struct Case {
    const char* program;
    std::vector<std::string> arguments;
  } cases[] = {
      {HORDSORT_PATH, {"HORD.DAT", "/DAYS:30", "/ZERO"}},  // a purge and a rotation
      {HORDSORT_PATH, {"HORD.DAT", "/DAYS:30", "/TEST", "/LIST"}},
      {HORDSORT_PATH, {"HORD.DAT", "/RESTORE:GONE AWAY"}},
      {HORDSORT_PATH, {"--help"}},
      {HORDLIST_PATH, {"HORD.DAT"}},
      {HORDLIST_PATH, {"--csv", "HORD.DAT"}},
      {HORDLIST_PATH, {"--json", "HORD.DAT"}},
      {HORDLIST_PATH, {"--check", "HORD.DAT"}},
      {HORDLIST_PATH, {"--forecast", "HORD.DAT"}},
      {HORDLIST_PATH, {"--diff", "HORD.BAK", "HORD.DAT"}},
      {HORDSM_PATH, {"HORD.CFG", "/SUMARY"}},  // the batch rebuild of the summary
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.arguments[0]);
    TempDir dir;
    WriteBytes(dir.File("HORD.DAT"),
               BytesOf({LiveAccount("IDLE ONE", "200101"), AccountRecord::Empty(),
                        LiveAccount("EMPTY HANDS", "991231", 0, 0), LiveAccount("STAYS")}));
    WriteBytes(dir.File("HORD.BAK"), BytesOf({LiveAccount("STAYS")}));
    WriteBytes(dir.File("HORD.PRG"), BytesOf({LiveAccount("GONE AWAY", "200101")}));
    WriteText(dir.File("HORD.CFG"),
              "HANDSHAKE\r\nHORD.DAT\r\nHORD.TBL\r\nHORDW\r\nHORDC\r\nHORDHLP\r\nY\r\nY\r\nY\r\n"
              "HORD.SUM\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    WriteText(dir.File("HORD.SUM"),
              "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n\r\n\r\n\r\n\r\n");
    const testing::FolderSnapshot before = testing::SnapshotFolder(dir.path());
    testing::RunOptions options;
    options.working_directory = dir.path();
    options.output_reader_closed = true;
    const testing::RunResult run = testing::RunProgram(c.program, c.arguments, options);
    EXPECT_EQ(run.exit_code, 141);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(testing::SnapshotFolder(dir.path()), before);
  }
}

}  // namespace
}  // namespace hord
