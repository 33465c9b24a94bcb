/*
 * Runs the configuration editor against a scripted terminal and a real folder of small files. Keys
 * are queued first, then the editor runs until it returns, and the tests look at the frames it
 * sent, the bells, the configuration lines in memory and, after Save, the file. The check made on
 * PgDn is also called directly, one value at a time, to pin down its message, the field it names
 * and what it does to the value. The last tests cover names longer than their field on the screen.
 */
#include "maint/config_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_codes.h"
#include "maint/screens.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using ::hord::testing::ReadText;
using ::hord::testing::WriteText;

constexpr char kDriverFault[] =
    "Valid Communications Driver(s) are (HankShake, Interupt, PCBTrap)!";
constexpr char kSwitchFault[] = "Valid Response's are (Yes or No) Only!";
// The first 30 characters, which are all the field can show, end just before the second backslash.
constexpr char kLongName[] = "LONGDIRECTORYNAME\\SUBDIRECTORY\\HORD.DAT";  // 39 characters
constexpr char kReplaceQuestion[] = "Replace The Longer Name With The Name Shown (y/n)? ( )";

// The configuration of a door whose files are all there, in the test's own folder, which is
// the current directory while the test runs (the names are relative, as operators write them).
class ConfigEditorTest : public testing::ScreenTest {
 protected:
  // The folder must be changed before anything else here, since the files and HORD.CFG are named
  // relative to it. HORD.DAT and HORD.SUM are not made, and the check passes without them.
  ConfigEditorTest() {
    std::filesystem::current_path(dir_.path());
    for (const char* name : {"HORD.TBL", "HORDW", "HORDC", "HORDHLP"}) WriteText(name, "");
    config_ = std::make_unique<ConfigFile>(files_, FileName::FromHost("HORD.CFG"));
  }
  // The body of a destructor runs before the members are destroyed, so the test has left the
  // folder by the time dir_ goes.
  ~ConfigEditorTest() override { std::filesystem::current_path(previous_directory_); }

  // A reference, so a test can plant a value that was never typed and read back what the editor
  // stored.
  ConfigLines& lines() { return config_->lines(); }
  // Runs the editor with the keys queued so far; it must use them all and come back.
  void Run() {
    ConfigEditor(console_, *config_, files_);
    EXPECT_EQ(terminal_.keys_left(), 0u);
  }

  // Initialized before the constructor's body runs, so it still holds the directory from before
  // the change.
  std::filesystem::path previous_directory_ = std::filesystem::current_path();
  testing::TempDir dir_;
  DosFiles files_{host_};
  // Made through a pointer because it has to wait until the constructor has changed the folder.
  // Declared after files_, which it is given, so it is destroyed first.
  std::unique_ptr<ConfigFile> config_;
};

TEST_F(ConfigEditorTest, ShowsTheTenValuesInScreenOrderAndCutsTheOneLetterFields) {
  Press({kKeyEsc});
  Run();
  const ScreenBuffer& shown = terminal_.frames().front();
  const std::vector<std::pair<int, std::string>> rows = {
      {5, "Use (H)and, (I)nt or (P)cbtrap. . . . . H"},
      {7, "Hoardhouse DataBank File Name . . . . . HORD.DAT______________________"},
      {8, "Hord Security Table File Name . . . . . HORD.TBL______________________"},
      {9, "Hord Summary Table File Name  . . . . . HORD.SUM______________________"},
      {11, "Hord Welcome File Name  . . . . . . . . HORDW_________________________"},
      {12, "Hord Closing File Name  . . . . . . . . HORDC_________________________"},
      {13, "Hord Help File Name . . . . . . . . . . HORDHLP_______________________"},
      {15, "Turn On Time Penalty Flag . . . . . . . Y"},
      {16, "Turn On Byte Penalty Flag . . . . . . . Y"},
      {17, "Make Entries In Callers Log . . . . . . Y"},
  };
  // Each row is compared over its full width, so a row without an entry must be blank. Strings
  // count from 0 and At from 1: position 3 here is column 4 there, and the values start at column
  // 44.
  for (int row = 4; row <= 21; ++row) {
    std::string expected(80, ' ');
    for (const auto& [r, text] : rows) {
      if (r == row) expected.replace(3, text.size(), text);
    }
    EXPECT_EQ(shown.RowText(row), expected) << "row " << row;
  }
  EXPECT_EQ(shown.At(4, 7).attribute, 0x02);   // label dim green
  EXPECT_EQ(shown.At(44, 7).attribute, 0x0A);  // value bright
  EXPECT_EQ(shown.At(52, 7).attribute, 0x02);  // fill dim
  EXPECT_EQ(shown.cursor_column(), 44);        // editing the driver
  EXPECT_EQ(shown.cursor_row(), 5);
  EXPECT_EQ(shown.Text(25, 2, 29), "Edit Hoardhouse Configuration");
  EXPECT_EQ(shown.Text(18, 23, 46), "Edit Entries, (Up), (Dn) or Hit (PgDn) to Exit");
}

// The missing table would fail the check, so silence proves that Esc skips it. The line in memory
// is cut to one letter, yet Save writes the keyword in full.
TEST_F(ConfigEditorTest, EscRightAfterOpeningLeavesWithoutTheCheckAndTheSaveKeepsTheKeyword) {
  std::filesystem::remove("HORD.TBL");
  Press({kKeyEsc});
  Run();
  EXPECT_FALSE(StatusShowed("Not Found"));
  EXPECT_EQ(terminal_.bells(), 0);
  EXPECT_EQ(lines()[kCommDriver], "H");
  config_->Save();
  EXPECT_EQ(ReadText("HORD.CFG").substr(0, 11), "HANDSHAKE\r\n");
}

// A small x would ring the bell if the check ran, so its survival with no bell shows that none of
// these keys starts it.
TEST_F(ConfigEditorTest, KeysOtherThanPgDnLeaveAtOnceKeepingTheEdits) {
  for (uint8_t key : {kKeyEsc, kKeyPgUp, kKeyF1, kKeyCtrlPgDn, kKeyAltD}) {
    Type("x");
    Press({key});
    Run();
    EXPECT_EQ(lines()[kCommDriver], "x") << int{key};
  }
  EXPECT_EQ(terminal_.bells(), 0);
}

TEST_F(ConfigEditorTest, UpFromTheFirstFieldGoesToTheLastAndDownFromTheLastToTheFirst) {
  Press({kKeyUp});
  Type("N");  // Make Entries In Callers Log
  Press({kKeyDown});
  Type("I");  // the driver again
  Press({kKeyEsc});
  Run();
  EXPECT_EQ(lines()[kCallersLog], "N");
  EXPECT_EQ(lines()[kCommDriver], "I");
}

TEST_F(ConfigEditorTest, SmallPPassesTheCheckAndIsSavedAsPcbtrap) {
  Type("p");
  Press({kKeyPgDn});
  Run();
  EXPECT_EQ(terminal_.bells(), 0);
  EXPECT_EQ(lines()[kCommDriver], "P");
  config_->Save();
  EXPECT_EQ(ReadText("HORD.CFG").substr(0, 9), "PCBTRAP\r\n");
}

// The first PgDn fails at field 3 and the editor goes on there by itself, so End and Backspace
// take off the X without any moves between fields. The single bell shows that the second check
// passed.
TEST_F(ConfigEditorTest, AFaultResumesEditingAtItsField) {
  lines()[kSecurityTableFile] = "HORD.TBX";
  Press({kKeyPgDn});  // fails: editing goes on at the security table's name
  Press({kKeyEnd, kKeyBackspace});
  Type("L");
  Press({kKeyPgDn});  // passes
  Run();
  EXPECT_TRUE(StatusShowed("(HORD.TBX), Not Found, Please Check!"));
  EXPECT_EQ(lines()[kSecurityTableFile], "HORD.TBL");
  EXPECT_EQ(terminal_.bells(), 1);
}

struct CheckCase {
  const char* name;
  ConfigLine line;
  const char* value;
  const char* message;  // empty when the check passes
  // Counted from 1 in screen order, and compared only when a message is expected.
  int16_t field;        // the field at fault
  // Compared for failing cases too: a refused letter is replaced by a default, such as X by H for
  // the driver, while a refused file name stays, in capitals.
  const char* becomes;  // the value after the check
};

class ConfigCheckTest : public ConfigEditorTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ConfigCheckTest, GivesItsMessageFieldAndValue) {
  const CheckCase& c = GetParam();
  lines()[kCommDriver] = "H";  // as the screen leaves it
  // Set after the driver's H, so that the driver cases can put their own value in its place.
  lines()[c.line] = c.value;
  int16_t field = 0;
  const bool passed = CheckConfiguration(console_, *config_, files_, field);
  EXPECT_EQ(lines()[c.line], c.becomes);
  const std::string message = c.message;
  if (message.empty()) {
    EXPECT_TRUE(passed);
    EXPECT_EQ(terminal_.bells(), 0);
    return;
  }
  EXPECT_FALSE(passed);
  EXPECT_EQ(field, c.field);
  // Light red, one column left of where a prompt would start, with a beep and three seconds.
  const int column = (80 - static_cast<int>(message.size())) / 2;
  // The 38 characters of kSwitchFault, for example, start at column (80 - 38) / 2 = 21.
  EXPECT_TRUE(terminal_.Showed(column, 23, message));
  EXPECT_EQ(terminal_.bells(), 1);
  EXPECT_GE(clock_.slept_ms(), 3000);
}

// The switches differ on a single space: the time penalty trims it and passes, while the byte
// penalty and the callers log refuse it and fall back to Y. An empty driver or callers log passes,
// but an empty file name is not found. A folder passes as a file.
INSTANTIATE_TEST_SUITE_P(
    Values, ConfigCheckTest,
    ::testing::Values(CheckCase{"DriverX", kCommDriver, "X", kDriverFault, 1, "H"},
                      CheckCase{"DriverSmallP", kCommDriver, "p", "", 0, "P"},
                      CheckCase{"DriverEmpty", kCommDriver, "", "", 0, ""},
                      CheckCase{"SecurityTableMissing", kSecurityTableFile, "nothere.tbl",
                                "(NOTHERE.TBL), Not Found, Please Check!", 3, "NOTHERE.TBL"},
                      CheckCase{"SecurityTableEmpty", kSecurityTableFile, "",
                                "(), Not Found, Please Check!", 3, ""},
                      CheckCase{"SecurityTableIsAFolder", kSecurityTableFile, ".", "", 0, "."},
                      CheckCase{"WelcomeMissing", kWelcomeFile, "NOWELCOME",
                                "(NOWELCOME), Not Found, Please Check!", 5, "NOWELCOME"},
                      CheckCase{"ClosingMissing", kClosingFile, "NOCLOSE",
                                "(NOCLOSE), Not Found, Please Check!", 6, "NOCLOSE"},
                      CheckCase{"HelpMissing", kHelpFile, "NOHELP",
                                "(NOHELP), Not Found, Please Check!", 7, "NOHELP"},
                      CheckCase{"TimePenaltyX", kTimePenalty, "X", kSwitchFault, 8, "Y"},
                      CheckCase{"TimePenaltySpaceIsTrimmedAndPasses", kTimePenalty, " ", "", 0, ""},
                      CheckCase{"BytePenaltySpace", kBytePenalty, " ", kSwitchFault, 9, "Y"},
                      CheckCase{"BytePenaltySmallN", kBytePenalty, "n", "", 0, "N"},
                      CheckCase{"CallersLogSpace", kCallersLog, " ", kSwitchFault, 10, "Y"},
                      CheckCase{"CallersLogEmpty", kCallersLog, "", "", 0, ""}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// Three lines are wrong, but only the driver is reported. The Q would have become Y had its own
// check been reached.
TEST_F(ConfigEditorTest, TheFirstFaultEndsTheCheck) {
  lines()[kCommDriver] = "X";
  lines()[kHelpFile] = "NOHELP";
  lines()[kCallersLog] = "Q";
  int16_t field = 0;
  EXPECT_FALSE(CheckConfiguration(console_, *config_, files_, field));
  EXPECT_EQ(field, 1);
  EXPECT_EQ(lines()[kCallersLog], "Q");
  EXPECT_EQ(terminal_.bells(), 1);
}

TEST_F(ConfigEditorTest, ALongNameIsShownCutAndKeptWhole) {
  lines()[kDataBankFile] = kLongName;
  Press({kKeyDown, kKeyDown, kKeyEsc});  // through the field without a change
  Run();
  EXPECT_EQ(lines()[kDataBankFile], kLongName);
  // The 31st character is the column after the field, which must stay blank.
  EXPECT_EQ(Text(44, 7, 31), std::string(kLongName).substr(0, 30) + " ");
  EXPECT_FALSE(StatusShowed(kReplaceQuestion));
}

// X overwrites the first character, and leaving the field raises the question. After the n the
// field shows the start of the old name again.
TEST_F(ConfigEditorTest, AnEditOfALongNameAnsweredNoKeepsItWhole) {
  lines()[kDataBankFile] = kLongName;
  Press({kKeyDown});
  Type("X");
  Press({kKeyDown});
  Type("n");
  Press({kKeyEsc});
  Run();
  EXPECT_TRUE(StatusShowed(kReplaceQuestion));
  EXPECT_EQ(lines()[kDataBankFile], kLongName);
  EXPECT_EQ(Text(44, 7, 30), std::string(kLongName).substr(0, 30));
}

TEST_F(ConfigEditorTest, AnEditOfALongNameAnsweredYesStoresTheNameShown) {
  lines()[kDataBankFile] = kLongName;
  Press({kKeyDown});
  Type("X");
  Press({kKeyDown});
  Type("y");
  Press({kKeyEsc});
  Run();
  // Yes gives up the 9 characters that the field could not show: 39 become 30, with X in place of
  // the L.
  EXPECT_EQ(lines()[kDataBankFile], "X" + std::string(kLongName).substr(1, 29));
}

// The 8 characters of HORD.DAT fit the field, so nothing hidden could be lost. Esc still stores
// the edit.
TEST_F(ConfigEditorTest, AnEditOfANameThatFitsAsksNothing) {
  Press({kKeyDown});
  Type("X");
  Press({kKeyEsc});
  Run();
  EXPECT_FALSE(StatusShowed(kReplaceQuestion));
  EXPECT_EQ(lines()[kDataBankFile], "XORD.DAT");
}

}  // namespace
}  // namespace hord
