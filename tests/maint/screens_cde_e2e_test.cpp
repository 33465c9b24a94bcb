// Screens C, D and E end to end: the built HordSM in a tmux pane, driven by keys as the
// operator would, and the files it wrote checked byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doorfiles/security_record.h"
#include "tests/maint/record_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace hord {
namespace {

using testing::Account;
using testing::ReadBytes;
using testing::ReadRecords;
using testing::ReadText;
using testing::TmuxSession;
using testing::Vaultex;
using testing::WriteRecords;
using testing::WriteText;

// Gives each test a folder of its own. A test writes its input files before Start, then waits for
// each screen before it sends the next keys, and reads the results only after Quit, when the
// program has ended and its files are complete.
class ScreensCdeEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  }
  std::string Path(const std::string& name) const { return dir_.File(name); }
  // HordSM on HORD.CFG in the test's folder, in an 80x25 pane of a tmux server of its own.
  TmuxSession Start() const { return TmuxSession(dir_.path(), {HORDSM_PATH, "HORD.CFG"}); }

  // Answers the main menu's last prompt with Q and waits for the program to end.
  void Quit(TmuxSession& pane) const {
    // A failed ASSERT leaves only this function: the test is marked as failed, but its body still
    // goes on to the file checks.
    ASSERT_TRUE(pane.WaitFor("Please Make A Selection (A,B,C,D,E, Q=Quit)")) << pane.Screen();
    pane.Keys("q");
    ASSERT_EQ(pane.WaitForExit(), 0) << pane.Screen();
  }

  // Outlives the pane, which is a local of the test body and so is gone before the folder is.
  testing::TempDir dir_;
};

SecurityRecord Entry(int16_t level, int16_t max_time) {
  SecurityRecord r;
  r.SetLevel(level);
  r.SetMaxTimeBalance(max_time);
  r.SetMaxByteBalance(LongToReal6(5000));
  return r;
}

TEST_F(ScreensCdeEndToEnd, SecurityEditIsSavedAndSortedOnExit) {
  WriteRecords(Path("HORD.TBL"), std::vector<SecurityRecord>{Entry(10, 60), Entry(20, 90)});
  TmuxSession pane = Start();
  ASSERT_TRUE(pane.WaitFor("Choice? ( )")) << pane.Screen();
  pane.Keys("d");
  ASSERT_TRUE(pane.WaitFor("Record #1/2")) << pane.Screen();
  // Typing overwrites: 5 on the first digit of 10 leaves 50, and Delete then takes the 0 under the
  // cursor.
  pane.Keys("5 Delete Escape");  // level 10 becomes 5
  ASSERT_TRUE(pane.WaitFor("Save Change's (y/n)? ( )")) << pane.Screen();
  pane.Keys("y");
  Quit(pane);

  SecurityRecord changed = Entry(10, 60);
  changed.SetLevel(5);
  std::vector<uint8_t> expected;
  // The table is sorted from the highest level down, so the changed entry moves from first to
  // last.
  for (const SecurityRecord& r : {Entry(20, 90), changed}) {
    expected.insert(expected.end(), r.bytes().begin(), r.bytes().end());
  }
  EXPECT_EQ(ReadBytes(Path("HORD.TBL")), expected);
}

TEST_F(ScreensCdeEndToEnd, SummaryRebuildIsSaved) {
  WriteText(Path("HORD.SUM"),
            "10\r\n2\r\n0\r\n4\r\n5000\r\n6\r\n0\r\n8\r\n0\r\n0\r\n11\r\n12\r\n"
            "\r\n\r\n\r\n\r\n");
  // The empty first record must not count in the average: (500 + 700) / 2 = 600, which is what the
  // screen is expected to show after the rebuild.
  WriteRecords(Path("HORD.DAT"),
               std::vector<AccountRecord>{AccountRecord::Empty(), Account("A", 30, 500),
                                          Account("B", 0, 700)});
  TmuxSession pane = Start();
  ASSERT_TRUE(pane.WaitFor("Choice? ( )")) << pane.Screen();
  pane.Keys("e");
  ASSERT_TRUE(pane.WaitFor("(F3) to Re-Build")) << pane.Screen();
  pane.Keys("F3");
  ASSERT_TRUE(pane.WaitFor("Ave Byte Balance Stored: 600")) << pane.Screen();
  // NPage is the tmux name for Page Down. Here it leaves the screen and so brings up the question
  // about saving.
  pane.Keys("NPage");
  ASSERT_TRUE(pane.WaitFor("Save Changes Made During Edit (y/n)? ( )")) << pane.Screen();
  pane.Keys("y");
  Quit(pane);

  EXPECT_EQ(ReadText(Path("HORD.SUM")),
            "30\r\n2\r\n30\r\n4\r\n5000\r\n6\r\n1200\r\n8\r\n1\r\n2\r\n11\r\n12\r\n"
            "\r\n\r\n\r\n\r\n");
}

TEST_F(ScreensCdeEndToEnd, VaultexImportWritesTheDataBank) {
  std::vector<VaultexRecord> old;
  for (int i = 1; i <= 150; ++i) old.push_back(Vaultex("CALLER " + std::to_string(i), 8225));
  WriteRecords(Path("OLD.DAT"), old);
  TmuxSession pane = Start();
  ASSERT_TRUE(pane.WaitFor("Choice? ( )")) << pane.Screen();
  pane.Keys("c");
  ASSERT_TRUE(pane.WaitFor("The Hoardhouse Conversion Menu")) << pane.Screen();
  pane.Keys("a");
  ASSERT_TRUE(pane.WaitFor("Please Enter Vaultex File Name?")) << pane.Screen();
  // The file on disk is OLD.DAT, so a name typed in lower case has to find it all the same.
  pane.Text("old.dat");
  pane.Keys("Enter Enter");
  ASSERT_TRUE(pane.WaitFor("Continue (y/n)? ( )")) << pane.Screen();
  pane.Keys("y");
  ASSERT_TRUE(pane.WaitFor("Conversion Completed!, Strike Any Key To Continue!")) << pane.Screen();
  // The last count is still on the screen beside the closing message, which shows that the run
  // reached the final record.
  EXPECT_NE(pane.Screen().find("Converting Vaultex to Hord 2.2, Record #150"), std::string::npos);
  pane.Keys("q");  // answers the message, then leaves the conversion menu
  Quit(pane);

  std::vector<uint8_t> expected;
  // Counts from 0 because the new data bank begins with an empty record that has no counterpart in
  // the old file: 150 callers make 151 records.
  for (int i = 0; i <= 150; ++i) {
    AccountRecord r =
        i == 0 ? AccountRecord::Empty() : Account("CALLER " + std::to_string(i), 8225);
    expected.insert(expected.end(), r.bytes().begin(), r.bytes().end());
  }
  EXPECT_EQ(ReadBytes(Path("HORD.DAT")), expected);
}

}  // namespace
}  // namespace hord
