/*
 * Plays scripts of keys through the main menu on a test terminal and checks what it drew, which
 * door files it touched and what it returned. The keys are queued before the call, because the
 * menu runs inside it and comes back only once a Q has ended it, so each script ends in q. What
 * was shown along the way is read afterwards from the terminal's recorded frames, and an empty key
 * queue shows that the menu and its screens took just the keys meant for them.
 */
#include "maint/main_menu.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include "console/console.h"
#include "console/key_codes.h"
#include "doorfiles/config_file.h"
#include "dos/dos_files.h"
#include "tests/support/door_lock.h"
#include "tests/support/run_program.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

// The order of the members matters: the configuration is built from the folder and the DOS files,
// so both must come before it.
class MainMenuTest : public testing::ScreenTest {
 protected:
  testing::TempDir dir_;
  DosFiles files_{host_};
  ConfigFile config_{files_, FileName::FromHost(dir_.File("HORD.CFG"))};
};

TEST_F(MainMenuTest, DrawsTheMenuAndWaitsForAChoice) {
  Type("q");
  MainMenu(console_, config_, files_);
  ASSERT_FALSE(terminal_.frames().empty());
  // The first frame is the screen as it stood before the q was read; the live screen already has
  // the answer filled in by the time the menu returns.
  const ScreenBuffer& waiting = terminal_.frames().front();
  EXPECT_EQ(waiting.Text(20, 2, 40), "The Hoardhouse System Manager Main Menu ");
  const char* entries[] = {
      "(A) - Hoardhouse Account Maintenance.", "(B) - Hoardhouse System Configuration.",
      "(C) - Database Conversion Utility.",    "(D) - Edit/Create Security Table File.",
      "(E) - Edit/Create Hord Sumary Table.",  "(Q) - Quit, Return To DOS."};
  int row = 7;
  for (std::string_view entry : entries) {
    EXPECT_EQ(waiting.Text(22, row, static_cast<int>(entry.size())), entry);
    EXPECT_EQ(ForegroundOf(waiting.At(22, row).attribute), Colour::kLightCyan);
    ++row;
  }
  EXPECT_EQ(waiting.Text(19, 23, 43), "Please Make A Selection (A,B,C,D,E, Q=Quit)");
  EXPECT_EQ(waiting.Text(35, 16, 11), "Choice? ( )");
  // The blank between the brackets: the prompt starts at column 35 and the blank is its tenth
  // character, 35 + 9 = 44.
  EXPECT_EQ(waiting.cursor_column(), 44);
  EXPECT_EQ(waiting.cursor_row(), 16);
  EXPECT_EQ(Text(35, 16, 11), "Choice? (Q)");
}

TEST_F(MainMenuTest, AnEntryComesBackToTheMenuAndOtherKeysAreIgnored) {
  // A full path keeps the summary editor's file in the test's folder, whatever the current folder
  // is.
  config_.lines()[kSummaryTableFile] = dir_.File("HORD.SUM");
  Press({kKeyEsc, kKeyEnter, kKeyF10});
  Type("zb");
  Press({kKeyEsc});  // leaves the configuration editor at once
  Type("e");
  Press({kKeyEsc});  // leaves the summary editor
  Type("q");
  MainMenu(console_, config_, files_);
  // Had Esc, Enter or F10 ended the menu, the keys after it would still be queued.
  EXPECT_EQ(terminal_.keys_left(), 0u);
  EXPECT_EQ(terminal_.bells(), 0);
}

TEST_F(MainMenuTest, TheMenuRedrawsWhatAScreenLeftInTheWorkArea) {
  console_.GotoXY(1, 5);
  console_.WriteStr("left over by a screen");
  Type("q");
  MainMenu(console_, config_, files_);
  EXPECT_EQ(Text(1, 5, 21), std::string(21, ' '));
}

// A door file that is a FIFO would hang the screen that opens it: the screen is refused on the
// status line, the FIFO is left as it is, and the menu comes back.
TEST_F(MainMenuTest, ScreenOnAFifoIsRefusedOnTheStatusLineAndTheMenuComesBack) {
  struct Case {
    char entry;
    ConfigLine line;
    const char* name;
  } cases[] = {{'a', kDataBankFile, "HORD.DAT"}, {'e', kSummaryTableFile, "HORD.SUM"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fifo = dir_.File(c.name);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    config_.lines()[c.line] = fifo;
    // The refused screen must take no key itself: the q right behind the entry's letter is for the
    // menu.
    Type(std::string(1, c.entry) + "q");
    MainMenu(console_, config_, files_);
    EXPECT_EQ(terminal_.keys_left(), 0u);
    const std::string refused = "Refused: " + fifo + " is a FIFO.";
    bool said = false;
    // The status line may be overwritten before the menu returns, so every frame is searched.
    // Frames of the first case are still there in the second, but the path in the message tells
    // them apart.
    for (const ScreenBuffer& frame : terminal_.frames()) {
      said = said || frame.RowText(23).find(refused) != std::string::npos;
    }
    EXPECT_TRUE(said);
    struct stat info;
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
  }
}

// The account editor's first read meets a bank another program keeps to itself (a write
// lease) past the wait: said on the status line, back at the menu, nothing written.
TEST_F(MainMenuTest, ABankKeptByAProgramReplacingItIsSaidAndTheMenuComesBack) {
  const std::string bank = dir_.File("HORD.DAT");
  testing::WriteText(bank, std::string(121, '\0'));
  config_.lines()[kDataBankFile] = bank;
  testing::ChildProcess lease = testing::StartProgram(TEST_DOOR_PATH, {bank, "lease"});
  // The lease must be in place before the menu opens the bank, or the read would simply succeed.
  ASSERT_TRUE(lease.ReadOutputUntil("ready\n"));
  Type("aq");
  MainMenu(console_, config_, files_);
  // The lease is given up before the bank is read back below, since opening a leased file waits
  // for its holder.
  lease.Signal(SIGTERM);
  EXPECT_EQ(lease.Wait().exit_code, 0);
  EXPECT_EQ(terminal_.keys_left(), 0u);
  bool said = false;
  for (const ScreenBuffer& frame : terminal_.frames()) {
    said = said || frame.RowText(23).find("Another Program Is Replacing The File, Try Again!") !=
                       std::string::npos;
  }
  EXPECT_TRUE(said);
  EXPECT_EQ(testing::ReadText(bank), std::string(121, '\0'));
}

TEST_F(MainMenuTest, QSavesTheConfigurationOrSaysWhyNotAndStays) {
  const std::string path = dir_.File("HORD.CFG");
  const std::string before = testing::ReadText(path);
  config_.lines()[kTimePenalty] = "N";
  {
    testing::DoorLock door(path, 0, 0, 1);  // the door reads its settings, locked
    // The first q fails to save and stays in the menu; the second leaves without saving, which the
    // menu reports as false.
    Type("qq");
    EXPECT_FALSE(MainMenu(console_, config_, files_));
  }
  EXPECT_TRUE(StatusShowed("Configuration Busy In Another Program, Not Saved! Q Again Quits."));
  EXPECT_EQ(testing::ReadText(path), before);
  // The lock went with the block above, so a single q now saves and returns true.
  Type("q");
  EXPECT_TRUE(MainMenu(console_, config_, files_));
  EXPECT_NE(testing::ReadText(path), before);
}

}  // namespace
}  // namespace hord
