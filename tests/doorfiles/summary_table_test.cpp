/*
 * Checks how a summary file's text lines become totals and back, how a rescan of the data bank
 * recomputes some of them, and how the batch rebuild reports success or failure. Building a
 * `SummaryTable` already touches the disk: it makes a missing file and then loads it, so a test
 * must write its file before the table is built. `RebuildSummaryTest` goes through the same table
 * by way of a configuration file and adds the exit code and both output streams to what is
 * checked. The tests use real files in the fixture's folder and compare their whole text.
 */
#include "doorfiles/summary_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "doorfiles/rebuild_summary.h"
#include "dos/strings.h"
#include "platform/output_closed.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"
#include "tests/support/door_lock.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/layer_fixture.h"
#include "tests/support/records.h"
#include "tests/support/unopenable_file.h"

namespace hord {
namespace {

using ::hord::testing::Account;
using ::hord::testing::LayerTest;
using ::hord::testing::PathExists;
using ::hord::testing::ReadBytes;
using ::hord::testing::ReadText;
using ::hord::testing::WriteRecords;
using ::hord::testing::WriteText;

using Totals = SummaryTable::TotalArray;

// CR LF ends every entry, the last and the empty ones too, so sixteen strings give sixteen lines.
// An empty list gives an empty text, not a blank line.
std::string SummaryText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Lines 1 to 12 holding 101 to 112, so each total shows which line it came from.
const std::string kNumbered = SummaryText({"101", "102", "103", "104", "105", "106", "107", "108",
                                           "109", "110", "111", "112", "", "", "", ""});
// ... and the totals in the order the editor shows them.
const Totals kNumberedTotals = {101, 102, 103, 109, 104, 105, 106, 107, 110, 108, 111, 112};

// The helpers for both fixtures. `ASSERT_TRUE` returns from the function it stands in, which must
// therefore return void; a failure in `MakeUnopenable` is recorded, but the calling test goes on.
class SummaryTableTest : public LayerTest {
 protected:
  FileName Summary() { return Host("HORD.SUM"); }
  void MakeUnopenable(const std::string& path) {
    ASSERT_TRUE(::hord::testing::MakeUnopenableFile(path));
  }
};

// The constructor saves zeros first and loads them afterwards, which is why `WasRead` is true for
// a file that did not exist. Twelve lines hold totals and four stay blank.
TEST_F(SummaryTableTest, MissingFileIsCreatedWithZeros) {
  SummaryTable table(host_, Summary());
  EXPECT_EQ(ReadText(Path("HORD.SUM")), SummaryText({"0", "0", "0", "0", "0", "0", "0", "0", "0",
                                                     "0", "0", "0", "", "", "", ""}));
  EXPECT_EQ(table.Totals(), Totals{});
  EXPECT_TRUE(table.WasRead());
  EXPECT_FALSE(table.IsChanged());
}

TEST_F(SummaryTableTest, LinesMapToTheirTotalsAndSaveRewritesTheSameBytes) {
  WriteText(Path("HORD.SUM"), kNumbered);
  SummaryTable table(host_, Summary());
  EXPECT_EQ(table.Totals(), kNumberedTotals);
  EXPECT_TRUE(table.IsChanged());  // against the zeros it starts with
  // Moving the starting values up to the loaded ones is what clears `IsChanged`; the answer comes
  // from comparing the two arrays, so no save is needed.
  table.TotalsAtStart() = table.Totals();
  EXPECT_FALSE(table.IsChanged());
  EXPECT_EQ(table.Save(), DoorFileOutcome::kDone);
  EXPECT_EQ(ReadText(Path("HORD.SUM")), kNumbered);
}

TEST_F(SummaryTableTest, NumbersAreTheDigitsOfTheirLines) {
  // Signs, commas, and blanks are dropped and the remaining digits are joined, so "1,234" gives
  // 1234. A number above 2147483647 becomes 0 instead of stopping at the limit.
  struct Case {
    std::string line;
    int32_t value;
  } cases[] = {{"-25", 25},
               {"1,234", 1234},
               {"abc", 0},
               {"", 0},
               {"12345678901234567890", 0},
               {" 7 ", 7},
               {"2147483647", 2147483647},
               {"2147483648", 0}};
  for (const Case& c : cases) {
    // The tested text goes on the third line because that line feeds `kCurrentTimeStored`. The
    // file is also short here, so the other totals load from missing lines without disturbing it.
    WriteText(Path("HORD.SUM"), SummaryText({"1", "2", c.line}));
    SummaryTable table(host_, Summary());
    EXPECT_EQ(table.Totals()[kCurrentTimeStored], c.value) << c.line;
  }
}

TEST_F(SummaryTableTest, ShortFilesLoadZerosAndSaveSixteenLines) {
  for (const std::string& text : {SummaryText({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}),
                                  std::string("1\n2\n3\n4\n5\n6\n7\n8\n9\n10"),
                                  std::string("1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r")}) {
    WriteText(Path("HORD.SUM"), text);
    SummaryTable table(host_, Summary());
    EXPECT_EQ(table.Totals(), (Totals{1, 2, 3, 9, 4, 5, 6, 7, 10, 8, 0, 0}));
    EXPECT_EQ(table.Save(), DoorFileOutcome::kDone);
    EXPECT_EQ(ReadText(Path("HORD.SUM")), SummaryText({"1", "2", "3", "4", "5", "6", "7", "8", "9",
                                                       "10", "0", "0", "", "", "", ""}));
  }
}

TEST_F(SummaryTableTest, NegativeTotalsAreWrittenWithTheirSign) {
  SummaryTable table(host_, Summary());
  table.Totals()[kTotalTimeUsed] = -5;
  EXPECT_EQ(table.Save(), DoorFileOutcome::kDone);
  // Seven bytes cover the first two lines: "0" with its CR LF is three, "-5" with its CR LF is
  // four. The sign is written although loading drops it, as the "-25" case above shows.
  EXPECT_EQ(ReadText(Path("HORD.SUM")).substr(0, 7), "0\r\n-5\r\n");
}

TEST_F(SummaryTableTest, UnopenableFileIsTriedElevenTimesQuietly) {
  MakeUnopenable(Path("HORD.SUM"));
  SummaryTable table(host_, Summary());  // exists, so no save; the load fails
  EXPECT_FALSE(table.WasRead());
  // The constructor has already made a failing load of its own, so the counters are read after it
  // and the differences below belong to one `Load`.
  int sleeps_before = clock_.sleeps();
  int64_t paused_before = PausedMs();
  EXPECT_FALSE(table.Load());
  // Eleven tries have ten waits between them: 10 times 5 ms gives the 50 ms checked next.
  EXPECT_EQ(clock_.sleeps() - sleeps_before, 10);  // one slice per 5 ms wait on this clock
  EXPECT_GE(PausedMs() - paused_before, 50);
  EXPECT_EQ(table.Totals(), Totals{});
  EXPECT_TRUE(NothingWritten());
}

// The folder is missing, so the constructor can neither make the file nor load it. It still yields
// a usable table that answers through `WasRead` and `Save`, without a message, and the folder is
// not made on the way.
TEST_F(SummaryTableTest, SaveThatCannotCreateAnswersFalse) {
  SummaryTable table(host_, Host("NODIR/HORD.SUM"));
  EXPECT_FALSE(table.WasRead());
  EXPECT_EQ(table.Save(), DoorFileOutcome::kFailed);
  EXPECT_FALSE(PathExists(Path("NODIR")));
  EXPECT_TRUE(NothingWritten());
}

TEST_F(SummaryTableTest, SaveThatCannotWriteKeepsTheOldFile) {
  WriteText(Path("HORD.SUM"), kNumbered);
  // The table loads before the size limit starts, so it is the save that meets the limit. A failed
  // write is thrown as a run-time error naming the file, unlike a failed create, which is returned
  // as `kFailed`.
  SummaryTable table(host_, Summary());
  ::hord::testing::FileSizeLimit full_disk(10);
  try {
    table.Save();
    // `FAIL` returns from the test, so the check of the old contents after the catch block runs
    // only when the error was thrown.
    FAIL() << "no run-time error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code(), 101);
    EXPECT_EQ(error.file(), Path("HORD.SUM"));
  }
  EXPECT_EQ(ReadText(Path("HORD.SUM")), kNumbered);
}

// Current balances are summed afresh: 30 + 0 minutes and 500 + 700 bytes. The stored totals are
// only raised to reach them: 10 becomes 30, while 5000 stays because it is above 1200. An account
// counts as a user with time or bytes when that balance is above zero, hence 1 and 2.
TEST_F(SummaryTableTest, RescanRecomputesBalancesAndRaisesStoredTotals) {
  WriteRecords(Path("HORD.DAT"),
               {Account("CALLER 1", 30, 500), Account("CALLER 2", 0, 700), AccountRecord::Empty()});
  SummaryTable table(host_, Summary());
  table.Totals()[kTotalTimeStored] = 10;
  table.Totals()[kTotalBytesStored] = 5000;
  // A wrong count set beforehand shows that the rescan replaces the count; adding to it would give
  // 100.
  table.Totals()[kUsersWithTime] = 99;
  std::vector<uint8_t> bank_before = ReadBytes(Path("HORD.DAT"));
  table.RescanBalances(Host("HORD.DAT"));
  EXPECT_EQ(table.Totals(), (Totals{30, 0, 30, 1, 0, 5000, 0, 1200, 2, 0, 0, 0}));
  EXPECT_EQ(ReadBytes(Path("HORD.DAT")), bank_before);
}

// Only the two current balances and the two user counts fall to 0. The stored totals keep their 7,
// since a sum of 0 cannot raise them.
TEST_F(SummaryTableTest, RescanOfDeletedRecordsOnlyGivesZeros) {
  WriteRecords(Path("HORD.DAT"),
               {AccountRecord::Empty(), AccountRecord::Empty(), AccountRecord::Empty()});
  SummaryTable table(host_, Summary());
  table.Totals() = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  table.RescanBalances(Host("HORD.DAT"));
  EXPECT_EQ(table.Totals(), (Totals{7, 7, 0, 0, 7, 7, 7, 0, 0, 7, 7, 7}));
}

// Three times 999,999,999 is 2,999,999,997, which would wrap to a negative number in 32 bits. Both
// byte totals stop at 2,147,483,647 instead, and the user count is unaffected.
TEST_F(SummaryTableTest, RescanSumsBeyond32BitsStopAtTheLargestTotal) {
  WriteRecords(Path("HORD.DAT"),
               {Account("CALLER 1", 1, 999'999'999), Account("CALLER 2", 1, 999'999'999),
                Account("CALLER 3", 1, 999'999'999)});
  SummaryTable table(host_, Summary());
  table.RescanBalances(Host("HORD.DAT"));
  EXPECT_EQ(table.Totals()[kCurrentBytesStored], 2'147'483'647);
  EXPECT_EQ(table.Totals()[kTotalBytesStored], 2'147'483'647);
  EXPECT_EQ(table.Totals()[kUsersWithBytes], 3);
}

class RebuildSummaryTest : public SummaryTableTest {
 protected:
  // A configuration naming the data bank and summary in the test folder.
  void WriteConfig(const std::string& summary_name = "HORD.SUM") {
    WriteText(Path("HORD.CFG"), "HANDSHAKE\r\n" + Path("HORD.DAT") +
                                    "\r\nHORD.TBL\r\nHORDW\r\nHORDC\r\nHORDHLP\r\n"
                                    "Y\r\nY\r\nY\r\n" +
                                    Path(summary_name) + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
  }
  // The spelling must match the program's output letter for letter. A successful run adds one
  // empty line after this heading; the failing runs below do not.
  std::vector<std::string> Heading() {
    return {"", "Re-Building Sumary File Total(s), Please Wait!"};
  }
};

TEST_F(RebuildSummaryTest, RecomputesTheBalancesAndKeepsTheOtherTotals) {
  WriteConfig();
  WriteRecords(Path("HORD.DAT"), {Account("CALLER 1", 30, 500), Account("CALLER 2", 0, 700)});
  WriteText(Path("HORD.SUM"), kNumbered);
  std::string config_before = ReadText(Path("HORD.CFG"));
  ConfigFile config(files(), Host("HORD.CFG"));
  EXPECT_EQ(RebuildSummary(host_, config), 0);
  EXPECT_EQ(ReadText(Path("HORD.SUM")),
            SummaryText({"101", "102", "30", "104", "1200", "106", "1200", "108", "1", "2", "111",
                         "112", "", "", "", ""}));
  std::vector<std::string> expected = Heading();
  expected.push_back("");
  EXPECT_EQ(Lines(), expected);
  EXPECT_EQ(ReadText(Path("HORD.CFG")), config_before);
}

// A batch run whose log reader went away (`HordSM HORD.CFG /S | less`, quit) saves nothing:
// nobody would hear of it.
TEST_F(RebuildSummaryTest, AnOutputWithoutItsReaderLeavesTheSummaryAsItWas) {
  // Stands in for a closed pipe: output is still captured, but the sink reports that its reader
  // has left. The rebuild must ask before it saves, and it leaves by `OutputClosed`, not by an
  // exit code.
  struct GoneReader : testing::CapturingSink {
    bool ReaderGone() const override { return true; }
  } out;
  WriteConfig();
  WriteRecords(Path("HORD.DAT"), {Account("CALLER 1", 30, 500)});
  WriteText(Path("HORD.SUM"), kNumbered);
  ConfigFile config(files(), Host("HORD.CFG"));
  ::hord::Host host(clock_, out, err_sink_, real_files_, settings_);
  EXPECT_THROW(RebuildSummary(host, config), OutputClosed);
  EXPECT_EQ(ReadText(Path("HORD.SUM")), kNumbered);
}

TEST_F(RebuildSummaryTest, ASummaryTheDoorKeepsLockedIsWaitedForThenLeftAsItWas) {
  WriteConfig();
  WriteRecords(Path("HORD.DAT"), {Account("CALLER 1", 30, 500)});
  WriteText(Path("HORD.SUM"), kNumbered);
  ConfigFile config(files(), Host("HORD.CFG"));
  testing::DoorLock door(Path("HORD.SUM"), 0, 0, 1);  // a caller on line, the totals locked
  const int64_t slept_before = PausedMs();
  EXPECT_EQ(RebuildSummary(host_, config), 1);
  // The lock is never let go, so the wait must use up its whole limit and no more. The notice
  // about waiting goes to normal output, the final failure to the error output.
  EXPECT_EQ(PausedMs() - slept_before, kBatchWaitMs);
  EXPECT_EQ(ReadText(Path("HORD.SUM")), kNumbered);
  std::vector<std::string> expected = Heading();
  expected.push_back("The summary file " + UpperString(Path("HORD.SUM")) +
                     " is busy in another program: waiting up to 60 seconds.");
  EXPECT_EQ(Lines(), expected);
  EXPECT_EQ(ErrLines(),
            std::vector<std::string>{"The summary file " + UpperString(Path("HORD.SUM")) +
                                     " was kept busy by another program for 60 "
                                     "seconds; it was left as it was."});
}

TEST_F(RebuildSummaryTest, UnreadableSummaryIsLeftAsItWasAndTheRunFails) {
  WriteConfig();
  WriteRecords(Path("HORD.DAT"), {Account("CALLER 1", 30, 500)});
  MakeUnopenable(Path("HORD.SUM"));
  ConfigFile config(files(), Host("HORD.CFG"));
  EXPECT_EQ(RebuildSummary(host_, config), 1);
  EXPECT_EQ(Lines(), Heading());
  // The configuration holds its names in capitals; they still find the files.
  EXPECT_EQ(ErrLines(),
            std::vector<std::string>{"The summary file " + UpperString(Path("HORD.SUM")) +
                                     " could not be read; it was left as it was."});
  struct stat info;
  // The file that cannot be opened is a socket. `lstat` looks at the name itself, so this proves
  // that the run did not put a regular file in its place.
  ASSERT_EQ(::lstat(Path("HORD.SUM").c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
}

// The data bank is sound here, so the failure comes from the missing folder of the summary alone
// and the message speaks of writing, not of reading.
TEST_F(RebuildSummaryTest, SummaryThatCannotBeWrittenFailsTheRun) {
  WriteConfig("NODIR/HORD.SUM");
  WriteRecords(Path("HORD.DAT"), {Account("CALLER 1", 30, 500)});
  ConfigFile config(files(), Host("HORD.CFG"));
  EXPECT_EQ(RebuildSummary(host_, config), 1);
  EXPECT_EQ(Lines(), Heading());
  EXPECT_EQ(ErrLines(),
            std::vector<std::string>{"The summary file " + UpperString(Path("NODIR/HORD.SUM")) +
                                     " could not be written."});
}

// Another user may plant a link at the name the replacement must take beside the summary (in a
// folder everyone may write). The link is not ours to remove, so the save stops; the cron log
// must name what is in the way, or the sysop cannot find it.
TEST_F(RebuildSummaryTest, ANamePlantedWhereTheSaveNeedsItIsNamed) {
  WriteConfig();
  WriteRecords(Path("HORD.DAT"), {Account("CALLER 1", 30, 500)});
  WriteText(Path("HORD.SUM"), kNumbered);
  struct stat summary;
  // The name in the way contains the summary's inode number in hexadecimal, so it can be worked
  // out only once the file exists: inode 255 would give `HORD.SUM.ff.old`. Writing the summary
  // anew as another file after this point would make the planted name miss.
  ASSERT_EQ(::stat(Path("HORD.SUM").c_str(), &summary), 0);
  char planted[64];
  std::snprintf(planted, sizeof planted, "HORD.SUM.%llx.old",
                static_cast<unsigned long long>(summary.st_ino));
  // The link points at nothing, yet its name is taken. A test for existence that follows links
  // would call the name free.
  ASSERT_EQ(::symlink("/nowhere", Path(planted).c_str()), 0);
  ConfigFile config(files(), Host("HORD.CFG"));
  EXPECT_EQ(RebuildSummary(host_, config), 1);
  EXPECT_EQ(ReadText(Path("HORD.SUM")), kNumbered);
  EXPECT_EQ(ErrLines(),
            std::vector<std::string>{"The summary file " + UpperString(Path("HORD.SUM")) +
                                     " could not be written: its replacement could not take "
                                     "the name " +
                                     Path(planted) + "."});
}

// Run in the wrong folder, a rebuild that made the data bank would sum an empty one and report
// success.
TEST_F(RebuildSummaryTest, MissingDataBankIsRefusedBeforeAnythingIsWritten) {
  // The configuration is the only file made, so the refusal must come before the heading is
  // printed and before a `SummaryTable` is built, as building one would create the summary.
  WriteConfig();
  ConfigFile config(files(), Host("HORD.CFG"));
  try {
    RebuildSummary(host_, config);
    FAIL() << "no refusal";
  } catch (const Refusal& refusal) {
    EXPECT_NE(std::string(refusal.what()).find("no data bank " + Path("HORD.DAT")),
              std::string::npos)
        << refusal.what();
  }
  EXPECT_FALSE(PathExists(Path("HORD.DAT")));
  EXPECT_FALSE(PathExists(Path("HORD.SUM")));
  EXPECT_TRUE(NothingWritten());
}

TEST_F(SummaryTableTest, TheChangeLogGetsTheTotalsThatChanged) {
  {
    SummaryTable table(host_, Summary());
    table.Totals()[kPenalizedTime] = 5;
    table.Totals()[kUsersWithBytes] = 2;
    EXPECT_EQ(table.Save(), DoorFileOutcome::kDone);
    // The second save logs no change because the first one became the new point of comparison.
    // Together with the line from the constructor, which made the missing file, this gives three
    // entries.
    EXPECT_EQ(table.Save(), DoorFileOutcome::kDone);
  }
  EXPECT_EQ(LoggedChanges(),
            (std::vector<std::string>{"summary written anew: every total 0",
                                      "summary saved: PenalizedTime 0 -> 5, UsersWithBytes 0 -> 2",
                                      "summary saved, no total changed"}));
}

}  // namespace
}  // namespace hord
