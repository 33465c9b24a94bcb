// The change log end to end: a balance edited in the built HordSM's account editor, a HordSort
// run and the batch summary rebuild each leave their line in the log file, and no password
// ever reaches it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bank/account_record.h"
#include "tests/support/hordsm_pane.h"
#include "tests/support/records.h"
#include "tests/support/run_program.h"

namespace hord {
namespace {

using ::hord::testing::LiveAccount;
using ::hord::testing::ReadText;
using ::hord::testing::RunOptions;
using ::hord::testing::TmuxSession;

// Runs the built programs as separate processes in the test's own folder and judges them by their
// exit codes, error output and the files they leave there. The fixture supplies the two halves the
// tests share: WithLog points a program at hord.log through its environment, and LogLines reads
// that file back as lines. Each test writes HORD.DAT first, then runs the programs, and only then
// reads the log. The order of the runs matters in the first test, because the expected lines are
// matched by position and each run works on the data the one before it left.
class ChangeLogEndToEnd : public testing::HordSMPaneTest {
 protected:
  // Only text closed by a newline counts as a line: "a\nb" gives just "a". An entry written
  // without its ending newline therefore shows up as a missing line in the size checks.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::string text = ReadText(Path("hord.log"));
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
      lines.push_back(text.substr(at, end - at));
    }
    return lines;
  }
  // SUDO_USER is set so that the log line can be checked for the "(sudo by alice)" mark.
  RunOptions WithLog() const {
    RunOptions options;
    options.working_directory = dir_.path();
    options.environment = {"HORD_LOG=" + Path("hord.log"), "SUDO_USER=alice"};
    return options;
  }
};

TEST_F(ChangeLogEndToEnd, EditSortAndRebuildEachLeaveTheirLineAndNoPassword) {
  // The live account sits between two empty records, so the editor must page once to reach it as
  // record 2 of 3, and the sort has two records to drop.
  testing::WriteRecords(
      Path("HORD.DAT"),
      {AccountRecord::Empty(), LiveAccount("JOHN SMITH", "991231", 0), AccountRecord::Empty()});
  {
    // The inner block ends the editor session before the sort opens the same HORD.DAT. The log is
    // named here by option, not by environment.
    TmuxSession tmux(dir_.path(), {HORDSM_PATH, "--log=hord.log", "HORD.CFG"}, {});
    ASSERT_TRUE(tmux.WaitFor("Choice? ( )")) << tmux.Screen();
    tmux.Keys("a");
    ASSERT_TRUE(tmux.WaitFor("Record #1/3")) << tmux.Screen();
    tmux.Keys("PageDown");
    ASSERT_TRUE(tmux.WaitFor("Record #2/3")) << tmux.Screen();
    // Down twice to the password, twice more to the time balance.
    tmux.Keys("Down Down hidden Down Down 500");
    // Waiting for the typed value to show makes sure the field has taken all the keys before
    // Escape leaves the record.
    ASSERT_TRUE(tmux.WaitFor("Time Balance 500")) << tmux.Screen();
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.WaitFor("Save Change's (y/n)? ( )")) << tmux.Screen();
    tmux.Keys("y");
    Quit(tmux);
  }
  testing::RunResult sort = testing::RunProgram(HORDSORT_PATH, {"HORD.DAT"}, WithLog());
  ASSERT_EQ(sort.exit_code, 0) << sort.errors;
  testing::RunResult rebuild = testing::RunProgram(HORDSM_PATH, {"HORD.CFG", "/S"}, WithLog());
  ASSERT_EQ(rebuild.exit_code, 0) << rebuild.errors;

  std::vector<std::string> lines = LogLines();
  // HordSM made the missing configuration, and the rebuild the missing summary first.
  ASSERT_EQ(lines.size(), 5u) << ReadText(Path("hord.log"));
  EXPECT_NE(lines[0].find(" HordSM " + Path("HORD.CFG") + ": configuration written anew"),
            std::string::npos)
      << lines[0];
  // With the configuration line gone, the indexes below follow the three runs: 0 is the edit, 1
  // the sort, 2 and 3 the rebuild.
  lines.erase(lines.begin());
  const std::string bank = " " + Path("HORD.DAT") + ": ";
  EXPECT_NE(lines[0].find(" HordSM" + bank +
                          "account \"JOHN SMITH\" (record 2) saved: password changed, "
                          "TimeBalance 0 -> 500"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find(" (sudo by alice) HordSort" + bank +
                          "sorted (Name, Ascending): 3 records read, 1 kept, 2 deleted"),
            std::string::npos)
      << lines[1];
  EXPECT_NE(lines[2].find(" HordSM " + Path("HORD.SUM") + ": summary written anew: every total 0"),
            std::string::npos)
      << lines[2];
  // The totals come from the one account the sort kept: its 500 makes both time sums 500 and the
  // count of users with time 1.
  EXPECT_NE(lines[3].find(" HordSM " + Path("HORD.SUM") +
                          ": summary saved: TotalTimeStored 0 -> 500, CurrentTimeStored 0 -> 500, "
                          "UsersWithTime 0 -> 1"),
            std::string::npos)
      << lines[3];
  for (const std::string& line : lines) {
    // The search is case sensitive, so the typed password is looked for in capitals as well as in
    // the small letters sent to the editor.
    EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    EXPECT_EQ(line.find("HIDDEN"), std::string::npos) << line;
    EXPECT_EQ(line.find("hidden"), std::string::npos) << line;
  }
}

TEST_F(ChangeLogEndToEnd, ALogThatCannotBeWrittenIsSaidAndTheSortStillRuns) {
  testing::WriteRecords(Path("HORD.DAT"), {AccountRecord::Empty(), LiveAccount("JOHN SMITH")});
  RunOptions options = WithLog();
  // This replaces the whole environment list, SUDO_USER included. The folder nodir is never made,
  // so opening the log fails with "No such file or directory".
  options.environment = {"HORD_LOG=" + Path("nodir/hord.log")};
  testing::RunResult sort = testing::RunProgram(HORDSORT_PATH, {"HORD.DAT"}, options);
  EXPECT_EQ(sort.exit_code, 0);
  EXPECT_EQ(sort.errors, "HordSort: change made, not logged to " + Path("nodir/hord.log") +
                             " (No such file or directory).\n");
  // One record left of two shows that the empty one was dropped and the sorted file written,
  // despite the failed log.
  EXPECT_EQ(testing::ReadRecords<AccountRecord>(Path("HORD.DAT")).size(), 1u);
}

// A log the sort's user may add to and not read (mode 0220): the line goes in all the same, on
// a line of its own. Root reads every file, so the sort runs as nobody.
TEST_F(ChangeLogEndToEnd, AWriteOnlyLogIsAddedTo) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the sort as nobody";
  testing::OpenToEveryone(dir_.path());
  if (std::string closed = testing::ClosedToOthers(dir_.path()); !closed.empty()) {
    GTEST_SKIP() << "nobody cannot reach the test's folder: " << closed;
  }
  const testing::ProgramForOthers sort(HORDSORT_PATH);
  if (sort.path().empty()) GTEST_SKIP() << "nobody cannot run HordSort: " << sort.why_not();
  constexpr uid_t kNobody = 65534;
  testing::WriteRecords(Path("HORD.DAT"), {AccountRecord::Empty(), LiveAccount("JOHN SMITH")});
  // The sort rewrites this file as nobody, so nobody has to own it.
  ASSERT_EQ(::chown(Path("HORD.DAT").c_str(), kNobody, kNobody), 0);
  testing::WriteText(Path("hord.log"), "earlier line\n");
  ASSERT_EQ(::chown(Path("hord.log").c_str(), kNobody, kNobody), 0);
  // Mode 0220 gives owner and group write permission and no read. As nobody owns the file, a
  // program that opens the log for reading as well as writing would be refused.
  ASSERT_EQ(::chmod(Path("hord.log").c_str(), 0220), 0);
  RunOptions options = WithLog();
  options.unprivileged = true;
  testing::RunResult run = testing::RunProgram(sort.path(), {"HORD.DAT"}, options);
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  // The test itself still runs as root, so it can read back the log that the sort could not.
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u) << ReadText(Path("hord.log"));
  EXPECT_EQ(lines[0], "earlier line");
  EXPECT_NE(lines[1].find(" HordSort "), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace hord
