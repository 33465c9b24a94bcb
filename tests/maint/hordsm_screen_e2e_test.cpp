// HordSM's full screen end to end: the built program in a tmux pane of a given size, read back
// with capture-pane as the operator would see it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/hordsm_pane.h"
#include "tests/support/run_program.h"

namespace hord {
namespace {

using testing::TerminalSize;
using testing::TmuxSession;

const std::string kHordSM = HORDSM_PATH;

// Today's local date in the form the title row shows, eight characters such as 01-07-91.
std::string Today() {
  time_t now = ::time(nullptr);
  tm local;
  ::localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%y", &local);
  return text;
}

class HordSMScreenTest : public testing::HordSMPaneTest {
 protected:
  void SetUp() override {
    HordSMPaneTest::SetUp();
    // A skip in the base SetUp only returns from that function, so this one has to check for it
    // and stop too.
    if (IsSkipped()) return;
    // A configuration the save rewrites: a driver letter and a name in small letters.
    testing::WriteText(Path("HORD.CFG"), "p\r\n hord.dat \r\nHORD.TBL\r\n");
  }
  std::string Config() const { return testing::ReadText(Path("HORD.CFG")); }
};

TEST_F(HordSMScreenTest, FrameAndMenuStandWhereTheyBelongAndQuitSaves) {
  // The date is taken before and after the menu appears, so a run across midnight matches one of
  // the two.
  std::string date_before = Today();
  TmuxSession pane = Start();
  ASSERT_TRUE(pane.WaitFor("Choice? ( )")) << pane.Screen();
  std::string date_after = Today();

  // Frame rows as code page 437 bytes: a corner, 78 line characters and a corner fill the 80
  // columns.
  const std::string top = "\xDA" + std::string(78, '\xC4') + "\xBF";
  const std::string bottom = "\xC0" + std::string(78, '\xC4') + "\xD9";
  EXPECT_EQ(pane.At(1, 1, 80), top);
  EXPECT_EQ(pane.At(1, 3, 80), bottom);
  EXPECT_EQ(pane.At(1, 22, 80), top);
  EXPECT_EQ(pane.At(1, 24, 80), bottom);
  EXPECT_EQ(pane.At(1, 2, 1), "\xB3");
  EXPECT_EQ(pane.At(80, 2, 1), "\xB3");
  EXPECT_EQ(pane.At(3, 2, 8), "Ver 1.2 ");
  EXPECT_EQ(pane.At(20, 2, 39), "The Hoardhouse System Manager Main Menu");
  std::string date = pane.At(71, 2, 8);
  EXPECT_TRUE(date == date_before || date == date_after) << date;
  EXPECT_EQ(pane.At(22, 7, 37), "(A) - Hoardhouse Account Maintenance.");
  EXPECT_EQ(pane.At(22, 12, 26), "(Q) - Quit, Return To DOS.");
  EXPECT_EQ(pane.At(35, 16, 11), "Choice? ( )");
  EXPECT_EQ(pane.At(19, 23, 43), "Please Make A Selection (A,B,C,D,E, Q=Quit)");
  // "Choice? (" starts at column 35 and is nine characters long, so the blank between the brackets
  // is column 44.
  EXPECT_EQ(pane.Cursor(), std::make_pair(44, 16));  // the answer cell

  pane.Keys("Escape F1 x");  // ignored
  pane.Keys("q");
  ASSERT_EQ(pane.WaitForExit(), 0) << pane.Screen();
  std::string screen = pane.Screen();
  // The line feeds on both sides require the closing line to stand alone on its row.
  EXPECT_NE(screen.find("\nThe Hoardhouse System Maintenance Program, V1.2 - 01/07/91.\n"),
            std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("Choice?"), std::string::npos) << "the full screen is gone";
  // Without this check two empty readings would compare equal and prove nothing.
  ASSERT_FALSE(pane.ModesBefore().empty());
  EXPECT_EQ(pane.ModesBefore(), pane.ModesAfter());  // the terminal's modes as they were
  std::string saved = Config();
  // The first 19 bytes are two lines of 9 and 10 with their CR LF: the letter p has become the
  // driver's full name, and the file name has lost its blanks and small letters.
  EXPECT_EQ(saved.substr(0, 19), "PCBTRAP\r\nHORD.DAT\r\n");
  // The save fills the three lines written by SetUp up to the full 17.
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 17);
}

TEST_F(HordSMScreenTest, ASignalEndsItAtOnceWithTheTerminalGivenBackAndNothingSaved) {
  TmuxSession pane = Start();
  ASSERT_TRUE(pane.WaitFor("Choice? ( )"));
  // Read once the menu is up, so the comparison covers only what happens after the signal.
  const std::string config = Config();
  // kill() treats 0 and negative numbers as process groups, so a missing pid must stop the test
  // before the signal is sent.
  ASSERT_GT(pane.ProgramPid(), 0);
  ASSERT_EQ(::kill(pane.ProgramPid(), SIGTERM), 0);
  // 128 plus the signal number is the shell's way to report a death by signal: 143 for SIGTERM.
  EXPECT_EQ(pane.WaitForExit(), 128 + SIGTERM) << pane.Screen();
  ASSERT_FALSE(pane.ModesBefore().empty());
  EXPECT_EQ(pane.ModesBefore(), pane.ModesAfter());
  EXPECT_EQ(Config(), config);
}

TEST_F(HordSMScreenTest, ALostTerminalEndsIt) {
  TmuxSession pane = Start();
  ASSERT_TRUE(pane.WaitFor("Choice? ( )"));
  const std::string config = Config();
  pane.KillPane();
  // How it ends is left open; the test only asks that an exit is seen at all and that the process
  // is gone.
  EXPECT_TRUE(pane.WaitForExit().has_value()) << "HordSM still runs without its terminal";
  EXPECT_FALSE(pane.ProgramRunning()) << "HordSM still runs without its terminal";
  EXPECT_EQ(Config(), config);
}

TEST_F(HordSMScreenTest, ATooSmallTerminalIsToldSoAndHowToResizeIt) {
  // Each size misses the minimum in one direction only, by a column or by a row; 80 by 24 is still
  // accepted.
  for (TerminalSize size : {TerminalSize{79, 25}, TerminalSize{80, 23}}) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    testing::TempDir folder;  // a pane's files stay in its folder
    TmuxSession pane(folder.path(), {kHordSM, "HORD.CFG"}, size);
    EXPECT_EQ(pane.WaitForExit(), 1) << pane.Screen();
    EXPECT_TRUE(pane.WaitFor("the terminal is " + std::to_string(size.columns) + " columns by " +
                             std::to_string(size.rows) + " rows"))
        << pane.Screen();
    // The hint gives rows first, then columns, the reverse of the message before it.
    EXPECT_TRUE(pane.WaitFor("resize -s 25 80")) << pane.Screen();
    ASSERT_FALSE(pane.ModesBefore().empty());
    EXPECT_EQ(pane.ModesBefore(), pane.ModesAfter());
  }
}

// An error that ends the program from inside a screen: the screen is left first, so the line
// that says why stands in the terminal after it, and the configuration is not written back.
TEST_F(HordSMScreenTest, ErrorsInsideAScreenLeaveTheScreenThenSayWhy) {
  // One way to fail: the configuration that leads to it, the menu key that opens the screen, and
  // the exit code and part of the message expected.
  struct Case {
    const char* name;
    const char* config;
    const char* keys;
    int exit_code;
    const char* line;
  };
  // The first case names a directory as the data bank, so opening the account editor fails; the
  // second names a security table that the program refuses to edit. A run-time error exits with
  // its own number, 5, a refusal with 1.
  const Case cases[] = {
      {"run-time error", "H\r\nBANKDIR\r\nHORD.TBL\r\n", "a", 5,
       "Runtime error 5 at create of BANKDIR (access denied)."},
      {"refusal", "H\r\nHORD.DAT\r\nOLD.TB$\r\n", "d", 1,
       "The security table OLD.TB$ is in an old layout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    // Both obstacles are made in each pass; the configuration decides which one is met.
    ASSERT_EQ(::mkdir(dir.File("BANKDIR").c_str(), 0700), 0);
    testing::WriteBytes(dir.File("OLD.TB$"), std::vector<uint8_t>(31, 220));
    testing::WriteText(dir.File("HORD.CFG"), c.config);
    TmuxSession pane(dir.path(), {kHordSM, "HORD.CFG"});
    ASSERT_TRUE(pane.WaitFor("Choice? ( )")) << pane.Screen();
    pane.Keys(c.keys);
    ASSERT_EQ(pane.WaitForExit(), c.exit_code) << pane.Screen();
    const std::string screen = pane.Screen();
    EXPECT_NE(screen.find(c.line), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Choice?"), std::string::npos) << "the full screen is gone";
    ASSERT_FALSE(pane.ModesBefore().empty());
    EXPECT_EQ(pane.ModesBefore(), pane.ModesAfter());
    // A save would have written 17 lines, so the unchanged three show that none took place.
    EXPECT_EQ(testing::ReadText(dir.File("HORD.CFG")), c.config);
  }
}

TEST_F(HordSMScreenTest, ATerminalMadeSmallerAndLargerAgainIsDrawnAfresh) {
  TmuxSession pane = Start();
  ASSERT_TRUE(pane.WaitFor("Choice? ( )")) << pane.Screen();
  pane.Resize({.columns = 70, .rows = 20});
  ASSERT_TRUE(pane.WaitFor("the terminal is 70 columns by")) << pane.Screen();
  // Were this key kept, the program would quit as soon as it had room again, and the checks for
  // the menu and the running program would fail.
  pane.Keys("q");  // dropped while the screen cannot be shown
  pane.Resize({.columns = 100, .rows = 30});
  ASSERT_TRUE(pane.WaitFor("Choice? ( )")) << pane.Screen();
  // The larger window does not move or centre the layout; the coordinates are those of an
  // 80-column screen.
  EXPECT_EQ(pane.At(35, 16, 11), "Choice? ( )");  // at the top left, as before
  EXPECT_EQ(pane.At(22, 7, 37), "(A) - Hoardhouse Account Maintenance.");
  EXPECT_TRUE(pane.ProgramRunning());
  pane.Keys("q");
  ASSERT_EQ(pane.WaitForExit(), 0) << pane.Screen();
  EXPECT_EQ(pane.ModesBefore(), pane.ModesAfter());
}

TEST(HordSMWithoutTerminalTest, InputThatIsNoTerminalIsAClearError) {
  testing::TempDir dir;
  testing::RunOptions options;
  options.working_directory = dir.path();
  // A program that waited for input would otherwise hang the test.
  options.kill_after = std::chrono::seconds(10);
  testing::RunResult result = testing::RunProgram(kHordSM, {"HORD.CFG"}, options);
  EXPECT_EQ(result.exit_code, 1);
  // Position 0 means the message is the first thing on standard error, with nothing before it.
  EXPECT_EQ(result.errors.find("HordSM cannot start its screen: standard input is not a terminal."),
            0u)
      << result.errors;
  // Not even a control sequence may reach standard output when the screen cannot start.
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors.find("resize"), std::string::npos) << "no resize hint for a pipe";
}

}  // namespace
}  // namespace hord
