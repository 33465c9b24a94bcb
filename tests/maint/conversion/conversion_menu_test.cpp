#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_codes.h"
#include "dos/wait_within.h"
#include "maint/screens.h"
#include "tests/maint/conversion/foreign_accounts.h"
#include "tests/support/door_lock.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/maint_screen_fixture.h"
#include "tests/support/records.h"

namespace hord {
namespace {

using testing::Account;
using testing::Hord2a;
using testing::PathExists;
using testing::ReadRecords;
using testing::Vaultex;
using testing::WriteRecords;

class ConversionMenuTest : public testing::MaintScreenTest {
 protected:
  // The menu choice, the two fields as typed (each ended by Enter), and the answer; then Q,
  // which is the key that the completion message leaves waiting for the menu.
  void Run(char choice, const std::string& first, const std::string& second, char answer) {
    Type(std::string(1, choice));
    Type(first);
    Press({kKeyEnter});
    Type(second);
    Press({kKeyEnter});
    if (answer != 0) Type(std::string(1, answer));
    Type("Q");
    ConversionMenu(console_, config(), files());
    EXPECT_EQ(terminal_.keys_left(), 0u);
  }

  std::vector<AccountRecord> Bank(const std::string& name = "HORD.DAT") const {
    return ReadRecords<AccountRecord>(Path(name));
  }
};

TEST_F(ConversionMenuTest, MenuShowsItsChoices) {
  Type("Q");
  ConversionMenu(console_, config(), files());
  EXPECT_EQ(Text(23, 7, 41), "(A) - Vaultex 1.6 to Hord 2.2 Conversion.");
  EXPECT_EQ(Text(23, 11, 38), "(Q) - Quit, Return To Calling Program.");
  EXPECT_TRUE(terminal_.Showed(25, 2, "The Hoardhouse Conversion Menu"));
  EXPECT_TRUE(StatusShowed("Please Make A Selection (A,B,C,D, Q=Quit)"));
  EXPECT_EQ(Text(33, 13, 11), "Choice? (Q)");
}

// Each conversion's screen: its title, progress label, where its count stands and its closing
// message, on small files of three records.
TEST_F(ConversionMenuTest, EachConversionRunsToItsMessage) {
  struct Case {
    char choice;
    const char* title;
    int progress_row;
    const char* label;
    int count_column;
    const char* message;
  } cases[] = {
      {'A', "Convert Vaultex 1.6 to Hord 2.2", 12, "Converting Vaultex to Hord 2.2, Record #", 45,
       "Conversion Completed!, Strike Any Key To Continue!"},
      {'B', "Convert Hord 2.2 to Vaultex 1.6", 14, "Converting Hord 2.2 to Vaultex, Record #", 45,
       "Conversion Completed, Strike Any Key To Continue!"},
      {'C', "Convert Hord 2.a to Hord 2.2", 12, "Converting Hord 2.a to Hord 2.1, Record #", 46,
       "Conversion Completed, Strike Any Key To Continue!"},
      {'D', "Convert Hord 2.2 to Hord 2.a", 14, "Converting Hord 2.2 to Hord 2.a, Record #", 46,
       "Conversion Completed, Strike Any Key To Continue!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    WriteRecords(Path("HORD.DAT"),
                 std::vector<AccountRecord>{Account("A"), Account("B"), Account("C")});
    if (c.choice == 'A') {
      WriteRecords(Path("OLD.DAT"), std::vector<VaultexRecord>(3, Vaultex("V", 1)));
    } else if (c.choice == 'C') {
      WriteRecords(Path("OLD.DAT"), std::vector<Hord2aRecord>(3, Hord2a("H", "P", 1)));
    }
    bool is_export = c.choice == 'B' || c.choice == 'D';
    // The data bank name is in the form already: Enter keeps it.
    Run(c.choice, is_export ? "" : "OLD.DAT", is_export ? "OLD.DAT" : "", 'Y');
    EXPECT_TRUE(RowShowed(2, c.title));
    EXPECT_TRUE(terminal_.Showed(5, c.progress_row, c.label));
    EXPECT_TRUE(terminal_.Showed(c.count_column, c.progress_row, "3"));
    EXPECT_TRUE(StatusShowed(c.message));
    if (is_export) {
      EXPECT_TRUE(RowShowed(5, "Warning!  "));
      EXPECT_TRUE(RowShowed(6, "Data WILL BE LOST in the conversion!"));
    }
  }
}

TEST_F(ConversionMenuTest, VaultexImportOf250RecordsIntoANewBank) {
  std::vector<VaultexRecord> old;
  for (int i = 1; i <= 250; ++i) old.push_back(Vaultex("CALLER " + std::to_string(i), 7));
  WriteRecords(Path("OLD.DAT"), old);

  Run('A', "old.dat", "", 'y');

  EXPECT_TRUE(terminal_.Showed(45, 12, "250"));
  std::vector<AccountRecord> bank = Bank();
  ASSERT_EQ(bank.size(), 251u);
  EXPECT_EQ(bank[0], AccountRecord::Empty());
  EXPECT_EQ(bank[250], Account("CALLER 250", 7));
}

// A record the door keeps locked through the whole wait: the status line says what the import
// waits for before the first pause, is blank again once the wait ends, and the stop message
// names the same record, counted from 1 as the editor counts.
TEST_F(ConversionMenuTest, WaitForALockedRecordIsSaidOnTheStatusLine) {
  WriteRecords(Path("HORD.DAT"), std::vector<AccountRecord>(5, Account("OLD", 5)));
  WriteRecords(Path("OLD.DAT"), std::vector<VaultexRecord>(3, Vaultex("V", 1)));
  testing::DoorLock door(Path("HORD.DAT"), 2, 1);
  ASSERT_TRUE(door.held());

  Run('A', "OLD.DAT", "", 'Y');

  const std::vector<ScreenBuffer>& frames = terminal_.frames();
  const std::string waiting = "Record #3 Is Locked, Waiting Up To 10 Seconds...";
  size_t said = frames.size();
  for (size_t i = 0; i < frames.size() && said == frames.size(); ++i) {
    if (testing::StatusHas(frames[i], waiting)) said = i;
  }
  ASSERT_LT(said, frames.size());
  bool cleared = false;
  size_t stopped = said;
  for (; stopped < frames.size(); ++stopped) {
    if (testing::StatusHas(frames[stopped], "Record #3 Is Locked, Import Stopped!")) break;
    cleared |= testing::StatusLineOf(frames[stopped]) == std::string(78, ' ');
  }
  EXPECT_TRUE(cleared);
  EXPECT_LT(stopped, frames.size());
  EXPECT_EQ(clock_.slept_ms(), kLockedRecordWaitMs);
  EXPECT_EQ(Bank()[2], Account("OLD", 5));
}

// The counts shown at (45, 12) by the frames sent before the import ended: those sent while
// the status line did not yet say it was completed.
std::vector<std::string> CountsShownWhileRunning(const std::vector<ScreenBuffer>& frames) {
  std::vector<std::string> counts;
  for (const ScreenBuffer& frame : frames) {
    if (testing::StatusHas(frame, "Conversion Completed")) break;
    if (frame.Text(5, 12, 8) != "Converti") continue;
    std::string count = frame.Text(45, 12, 5);
    count = count.substr(0, count.find(' '));
    if (counts.empty() || counts.back() != count) counts.push_back(count);
  }
  return counts;
}

TEST_F(ConversionMenuTest, CountReachesTheTerminalWhileASlowImportRuns) {
  std::vector<VaultexRecord> old(450, Vaultex("CALLER", 1));
  WriteRecords(Path("OLD.DAT"), old);
  clock_.AdvanceOnEachRead(40);  // more than a thirtieth of a second between two counts

  Run('A', "old.dat", "", 'y');

  // The label with its count cell still blank, then every hundred.
  EXPECT_EQ(CountsShownWhileRunning(terminal_.frames()),
            (std::vector<std::string>{"", "100", "200", "300", "400", "450"}));
}

TEST_F(ConversionMenuTest, FastImportSendsNoMoreThanThirtyCountsASecond) {
  std::vector<VaultexRecord> old(450, Vaultex("CALLER", 1));
  WriteRecords(Path("OLD.DAT"), old);
  clock_.AdvanceOnEachRead(10);  // a count every hundredth of a second

  Run('A', "old.dat", "", 'y');

  // 200, 300 and 400 come within a thirtieth of a second of the 100 sent.
  EXPECT_EQ(CountsShownWhileRunning(terminal_.frames()),
            (std::vector<std::string>{"", "100", "450"}));
}

TEST_F(ConversionMenuTest, MissingSourceIsSaidAndItsKeyReachesTheMenu) {
  Type("A");
  Type("NOPE.DAT");
  Press({kKeyEnter, kKeyEnter});
  Type("Q");  // answers the message, and then the menu
  ConversionMenu(console_, config(), files());
  EXPECT_TRUE(StatusShowed("Can't find (NOPE.DAT) datafile!, Strike Any Key To Continue!"));
  EXPECT_EQ(terminal_.keys_left(), 0u);
  EXPECT_FALSE(PathExists(Path("HORD.DAT")));
}

// A folder passes a plain existence test, but it is no data file.
TEST_F(ConversionMenuTest, FolderAsSourceIsNotFound) {
  ASSERT_EQ(::mkdir(Path("OLDDIR").c_str(), 0755), 0);
  Run('C', "OLDDIR", "", 0);
  EXPECT_TRUE(StatusShowed("Can't find (OLDDIR) datafile!"));
}

TEST_F(ConversionMenuTest, BlankNamesCancelWithoutAQuestion) {
  WriteRecords(Path("OLD.DAT"), std::vector<VaultexRecord>{Vaultex("V", 1)});
  Run('A', "", "", 0);  // the Vaultex name left blank
  config().lines()[kDataBankFile] = "";
  Run('A', "OLD.DAT", "", 0);  // the Hord 2.2 name blank
  EXPECT_FALSE(RowShowed(10, "Continue"));
  EXPECT_FALSE(PathExists(Path("HORD.DAT")));
}

TEST_F(ConversionMenuTest, EscInTheFirstFieldEditsItAgain) {
  WriteRecords(Path("OLD.DAT"), std::vector<VaultexRecord>{Vaultex("V", 1)});
  Type("A");
  Press({kKeyEsc});
  Type("OLD.DAT");
  Press({kKeyEnter});
  Type("NQ");
  ConversionMenu(console_, config(), files());
  EXPECT_TRUE(terminal_.Showed(5, 10, "Continue (y/n)? ( )"));
  EXPECT_TRUE(terminal_.Showed(5, 6, "Please Enter Vaultex File Name?  OLD.DAT"));
  EXPECT_FALSE(PathExists(Path("HORD.DAT")));  // N: nothing opened
}

TEST_F(ConversionMenuTest, AnotherBankTypedInTheFormIsTheOneUsed) {
  WriteRecords(Path("HORD.DAT"), std::vector<AccountRecord>{Account("CONFIGURED")});
  WriteRecords(Path("OTHER.DAT"), std::vector<AccountRecord>{Account("X"), Account("TYPED", 9)});
  Run('B', "OTHER.DAT", "VX.DAT", 'Y');
  std::vector<VaultexRecord> out = ReadRecords<VaultexRecord>(Path("VX.DAT"));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].bytes(), Vaultex("TYPED", 9).bytes());
}

// A data bank name longer than the form's field is shown cut, and used whole.
TEST_F(ConversionMenuTest, LongBankNameIsUsedWholeUnlessEdited) {
  const std::string folder = "A_FOLDER_WITH_A_RATHER_LONG_NAME";
  ASSERT_EQ(::mkdir(Path(folder).c_str(), 0755), 0);
  WriteRecords(Path(folder + "/HORD.DAT"), std::vector<AccountRecord>{Account("FAR AWAY", 3)});
  config().lines()[kDataBankFile] = folder + "\\HORD.DAT";
  Run('D', "", "H2A.DAT", 'Y');
  EXPECT_TRUE(terminal_.Showed(38, 8, folder.substr(0, 30) + " "));
  std::vector<Hord2aRecord> out = ReadRecords<Hord2aRecord>(Path("H2A.DAT"));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Name(), "FAR AWAY");
  EXPECT_EQ(config().lines()[kDataBankFile], folder + "\\HORD.DAT");
}

TEST_F(ConversionMenuTest, ForeignFileThatCannotBeWrittenIsNotCalledCompleted) {
  WriteRecords(Path("HORD.DAT"), std::vector<AccountRecord>{Account("A")});
  Run('B', "", "NODIR\\VX.DAT", 'Y');
  bool error_line = false;
  for (int row = 4; row <= 21; ++row) {
    error_line |= RowShowed(row, " DOS error [DIR NOT FOUND] on file [NODIR");
  }
  EXPECT_TRUE(error_line);
  EXPECT_TRUE(StatusShowed("Conversion NOT Completed, File Error!"));
  EXPECT_FALSE(StatusShowed("Conversion Completed,"));
}

// While an export runs, the status line is cleared for Vaultex and keeps its prompt for
// Hord 2.a; a write that fails half-way is seen there, under the DOS error line's pause, and
// its error line stands below the progress line.
TEST_F(ConversionMenuTest, StatusLineWhileAnExportRuns) {
  std::vector<AccountRecord> accounts(150, Account("SOMEONE", 1));
  WriteRecords(Path("HORD.DAT"), accounts);
  for (char choice : {'B', 'D'}) {
    SCOPED_TRACE(choice);
    const size_t first_frame = terminal_.frames().size();
    {
      testing::FileSizeLimit full_disk(62 * 50);
      Run(choice, "", "OUT.DAT", 'Y');
    }
    const ScreenBuffer* paused = nullptr;
    bool not_completed = false;
    for (size_t i = first_frame; i < terminal_.frames().size(); ++i) {
      const ScreenBuffer& frame = terminal_.frames()[i];
      for (int row = 4; row <= 21 && paused == nullptr; ++row) {
        if (testing::RowHas(frame, row, "DOS error [")) paused = &frame;
      }
      not_completed |= testing::StatusHas(frame, "Conversion NOT Completed");
    }
    ASSERT_NE(paused, nullptr);
    // The error line stands below the progress line, which keeps its label and count alone.
    EXPECT_EQ(paused->Text(1, 16, 12), " DOS error [");
    EXPECT_EQ(paused->RowText(14).find("DOS error"), std::string::npos);
    const std::string status = testing::StatusLineOf(*paused);
    if (choice == 'B') {
      EXPECT_EQ(status, std::string(78, ' '));
    } else {
      EXPECT_NE(status.find("Please Enter File Names, BLANK to Cancel!"), std::string::npos);
    }
    EXPECT_TRUE(not_completed);
  }
}

}  // namespace
}  // namespace hord
