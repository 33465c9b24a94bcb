// HordSM at the terminals sysops use: a 24-row window, letters of code page 437 typed at F2, a
// BBS terminal that speaks code page 437 (read as raw bytes on a pseudo-terminal, since tmux
// would turn them into its own), no colour, and an arrow key split over a slow link.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bank/account_record.h"
#include "tests/support/hordsm_pane.h"
#include "tests/support/pty_program.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace hord {
namespace {

using testing::PtyProgram;
using testing::TmuxSession;

const std::string kHordSM = HORDSM_PATH;
// JOSÉ NUÑEZ in code page 437.
const std::string kJose =
    "JOS\x90 NU\xA5"
    "EZ";

// The names in the data bank, each as its bytes.
std::vector<std::string> NamesIn(const std::string& bank) {
  std::vector<std::string> names;
  const std::vector<uint8_t> bytes = testing::ReadBytes(bank);
  for (size_t at = 0; at + AccountRecord::kSize <= bytes.size(); at += AccountRecord::kSize) {
    names.emplace_back(reinterpret_cast<const char*>(&bytes[at + 1]), bytes[at]);
  }
  return names;
}

class HordSMTerminalsTest : public testing::HordSMPaneTest {};

TEST_F(HordSMTerminalsTest, TwentyFourRowsShowAllButTheFirstRowInPlace) {
  TmuxSession pane = Start({.columns = 80, .rows = 24});
  ASSERT_TRUE(pane.WaitFor("Choice? ( )")) << pane.Screen();
  EXPECT_EQ(pane.At(1, 1, 1), "\xB3");  // the title row; its top border is the hidden row
  EXPECT_EQ(pane.At(20, 1, 39), "The Hoardhouse System Manager Main Menu");
  EXPECT_EQ(pane.At(1, 2, 80), "\xC0" + std::string(78, '\xC4') + "\xD9");
  EXPECT_EQ(pane.At(22, 6, 37), "(A) - Hoardhouse Account Maintenance.");
  EXPECT_EQ(pane.At(35, 15, 11), "Choice? ( )");
  EXPECT_EQ(pane.At(19, 22, 43), "Please Make A Selection (A,B,C,D,E, Q=Quit)");
  EXPECT_EQ(pane.At(1, 23, 80), "\xC0" + std::string(78, '\xC4') + "\xD9");
  EXPECT_EQ(pane.Cursor(), std::make_pair(44, 15));
  pane.Keys("a");
  ASSERT_TRUE(pane.WaitFor("Record #1/1")) << pane.Screen();
  pane.Keys("Escape");
  Quit(pane);
}

// Typed on a UTF-8 terminal, the name reaches the prompt as its code page 437 bytes: Ñ does not
// end it as Alt+I would, and a second F2 finds what the first added.
TEST_F(HordSMTerminalsTest, Cp437LettersTypedAtF2AreAddedAndFound) {
  TmuxSession pane = Start();
  ASSERT_TRUE(pane.WaitFor("Choice? ( )")) << pane.Screen();
  pane.Keys("a");
  ASSERT_TRUE(pane.WaitFor("Record #1/1")) << pane.Screen();
  pane.Keys("F2");
  ASSERT_TRUE(pane.WaitFor("Enter Users Name")) << pane.Screen();
  pane.Text("JOS\u00C9 NU\u00D1EZ");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("(" + kJose + ") Not Found, Add It (y/n)? ( )")) << pane.Screen();
  pane.Keys("y");
  ASSERT_TRUE(pane.WaitFor("Record #2/2")) << pane.Screen();
  pane.Keys("F7");
  ASSERT_TRUE(pane.WaitFor("Record #1/2")) << pane.Screen();
  pane.Keys("F2");
  ASSERT_TRUE(pane.WaitFor("Enter Users Name")) << pane.Screen();
  pane.Text("JOS\u00C9 NU\u00D1EZ");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Record #2/2")) << pane.Screen();
  EXPECT_EQ(pane.Screen().find("Not Found"), std::string::npos) << pane.Screen();
  pane.Keys("Escape");
  Quit(pane);
  EXPECT_EQ(NamesIn(Path("HORD.DAT")), (std::vector<std::string>{"*", kJose}));
  EXPECT_EQ(kJose, "\x4A\x4F\x53\x90\x20\x4E\x55\xA5\x45\x5A");
}

struct Cp437Case {
  const char* name;
  std::vector<std::string> command;
  std::vector<std::string> environment;
};

// At a BBS terminal, under a UTF-8 locale all the same: the frame, the light-shade fill and the
// name's letters leave as code page 437 bytes, keys are read as such bytes, and no UTF-8 is sent,
// the closing lines included.
TEST(HordSMCp437Test, Cp437TerminalsGetAndSendCodePage437Bytes) {
  const Cp437Case cases[] = {
      {"--cp437, ansi", {kHordSM, "--cp437", "HORD.CFG"}, {"TERM=ansi"}},
      {"HORD_CHARSET, syncterm", {kHordSM, "HORD.CFG"}, {"TERM=syncterm", "HORD_CHARSET=cp437"}},
      {"--cp437 last, xterm", {kHordSM, "HORD.CFG", "--cp437"}, {"TERM=xterm"}},
  };
  for (const Cp437Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    std::vector<std::string> environment = c.environment;
    environment.push_back("LANG=C.UTF-8");
    PtyProgram program(dir.path(), c.command, environment);
    ASSERT_TRUE(program.WaitFor("Choice?")) << ::testing::PrintToString(program.output());
    program.Send("a");
    ASSERT_TRUE(program.WaitFor("Record #"));
    program.Send("\x1BOQ");  // F2
    ASSERT_TRUE(program.WaitFor("Enter Users Name "));
    ASSERT_TRUE(program.WaitFor("\xB0"));  // the fill of the field being edited
    program.Send(kJose + "\r");
    ASSERT_TRUE(program.WaitFor("(" + kJose + ") Not Found"))
        << ::testing::PrintToString(program.output());
    program.Send("y");
    ASSERT_TRUE(program.WaitFor(kJose));  // in its field
    program.Send("\x1B");
    ASSERT_TRUE(program.WaitFor("Please Make A Selection"));
    program.Send("q");
    EXPECT_EQ(program.WaitForExit(), 0);
    const std::string& sent = program.output();
    EXPECT_NE(sent.find("\xDA\xC4"), std::string::npos) << "the frame as its bytes";
    EXPECT_NE(sent.find("The Hoardhouse System Maintenance Program"), std::string::npos);
    // The UTF-8 forms of what was shown: box lines and shades (E2 94..96), É and Ñ (C3 89, 91).
    for (const char* utf8 : {"\xE2\x94", "\xE2\x95", "\xE2\x96", "\xC3\x89", "\xC3\x91"}) {
      EXPECT_EQ(sent.find(utf8), std::string::npos) << ::testing::PrintToString(sent);
    }
    EXPECT_EQ(NamesIn(dir.File("HORD.DAT")), (std::vector<std::string>{"*", kJose}));
  }
}

TEST(HordSMNoColorTest, NoColorKeepsTheScreenAndSendsNoColour) {
  testing::TempDir dir;
  PtyProgram program(dir.path(), {kHordSM, "HORD.CFG"},
                     {"TERM=xterm-256color", "LANG=C.UTF-8", "NO_COLOR=1"});
  ASSERT_TRUE(program.WaitFor("Choice?"));
  program.Send("q");
  EXPECT_EQ(program.WaitForExit(), 0);
  const std::string& sent = program.output();
  EXPECT_NE(sent.find("(A) - Hoardhouse Account Maintenance."), std::string::npos);
  // No SGR with a colour in it: 30-49, 90-107, or the 256-colour forms.
  std::smatch colour;
  EXPECT_FALSE(std::regex_search(
      sent, colour, std::regex("\x1B\\[([0-9;]*;)?(3[0-9]|4[0-9]|9[0-7]|10[0-7])(;[0-9;]*)?m")))
      << ::testing::PrintToString(colour.str());
}

// Esc waits long enough that an arrow key whose bytes come 80 ms apart stays an arrow key: Down
// in the account editor, which goes on (F2 asks for a name). The bytes are written straight to
// the terminal, so the gap is the one asked for.
TEST(HordSMEscTest, ASplitArrowKeyStaysAnArrowKey) {
  testing::TempDir dir;
  PtyProgram program(dir.path(), {kHordSM, "HORD.CFG"}, {"TERM=xterm", "LANG=C.UTF-8"});
  ASSERT_TRUE(program.WaitFor("Choice?"));
  program.Send("a");
  ASSERT_TRUE(program.WaitFor("Record #"));
  program.Send("\x1B");
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  program.Send("[B");
  program.Send("\x1BOQ");  // F2, which the main menu would pass over
  ASSERT_TRUE(program.WaitFor("Enter Users Name")) << ::testing::PrintToString(program.output());
  program.Send("\r\x1B");
  ASSERT_TRUE(program.WaitFor("Please Make A Selection"));
  program.Send("q");
  EXPECT_EQ(program.WaitForExit(), 0);
}

// With ESCDELAY shorter than the gap the key falls apart as it did over a slow link: Esc leaves
// the account editor, and the main menu takes the B of the rest for the configuration editor.
TEST_F(HordSMTerminalsTest, EscDelayStillRules) {
  TmuxSession pane(dir_.path(), {"env", "ESCDELAY=5", kHordSM, "HORD.CFG"});
  ASSERT_TRUE(pane.WaitFor("Choice? ( )")) << pane.Screen();
  pane.Keys("a");
  ASSERT_TRUE(pane.WaitFor("Record #1/1")) << pane.Screen();
  pane.Keys("Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  pane.Text("[B");
  // The session's end hangs the program up.
  EXPECT_TRUE(pane.WaitFor("Edit Entries, (Up), (Dn) or Hit (PgDn) to Exit")) << pane.Screen();
}

}  // namespace
}  // namespace hord
