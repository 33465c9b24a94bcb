/*
 * Drives the real curses back end through a pseudo-terminal: the test sends bytes as a keyboard
 * would, and reads back what the program draws. Key tests send sequences and compare the KeyStroke
 * that ReadKey returns; drawing tests fill a ScreenBuffer, call Show and search the drained bytes.
 * The settings choose terminal type, character set, colour and Esc delay, and the process locale
 * must agree with them before the terminal starts. The last tests cover refused terminals and
 * giving the terminal back, also when a signal ends the program.
 */
#include "platform/screen/curses_terminal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <string>
#include <thread>

#include "platform/screen/colour.h"
#include "tests/support/pty.h"

namespace hord {
namespace {

// The start-up settings of a program run with TERM=`type` under a UTF-8 locale or without one;
// the process's character type is set to match, as start-up would.
StartupSettings As(const char* type, bool utf8 = true) {
  // The locale belongs to the whole process and outlasts the test, so every test that starts a
  // terminal sets it afresh through this function.
  std::setlocale(LC_CTYPE, utf8 ? "C.UTF-8" : "C");
  StartupSettings settings;
  settings.terminal_type = type;
  settings.locale_utf8 = utf8;
  return settings;
}

// Runs the real back end on a pseudo-terminal of the given terminal type.
class CursesTerminalTest : public ::testing::Test {
 protected:
  void StartAs(const char* type, bool utf8 = true) { StartWith(As(type, utf8)); }
  // Start runs before the assignment destroys the terminal held until then, so a test that starts
  // several in turn resets terminal_ first.
  void StartWith(const StartupSettings& settings) {
    settings_ = settings;
    ASSERT_TRUE(pty_.ok());
    terminal_ = CursesTerminal::Start(pty_.slave(), pty_.slave(), settings_);
    // Clears away the start-up output, so that a later Drain shows only what the test itself
    // caused.
    pty_.Drain();
  }
  // The bytes must make up a key that is not dropped, or ReadKey goes on waiting.
  KeyStroke KeyFor(std::string_view bytes) {
    pty_.Send(bytes);
    return terminal_->ReadKey();
  }

  // Members are destroyed in reverse order, so the terminal goes first, while its pseudo-terminal
  // and settings still exist.
  StartupSettings settings_;
  testing::Pty pty_;
  std::unique_ptr<CursesTerminal> terminal_;
};

struct KeyCase {
  const char* bytes;
  KeyStroke key;
};

// Cursor keys come in two forms, Esc O A and Esc [ A, and Home and End in several; each must give
// the same pair. F5 is the scan code of F1 plus 4. The literal for Alt+D is split in two because a
// hex escape takes in every hex digit that follows, and D is one.
const KeyCase kXtermKeys[] = {
    {"\x1BOP", ExtendedKey(scan::kF1)},
    {"\x1B[21~", ExtendedKey(scan::kF10)},
    {"\x1B[15~", ExtendedKey(scan::kF1 + 4)},
    {"\x1BOA", ExtendedKey(scan::kUp)},
    {"\x1BOB", ExtendedKey(scan::kDown)},
    {"\x1BOD", ExtendedKey(scan::kLeft)},
    {"\x1BOC", ExtendedKey(scan::kRight)},
    {"\x1B[A", ExtendedKey(scan::kUp)},
    {"\x1BOH", ExtendedKey(scan::kHome)},
    {"\x1BOF", ExtendedKey(scan::kEnd)},
    {"\x1B[1~", ExtendedKey(scan::kHome)},
    {"\x1B[4~", ExtendedKey(scan::kEnd)},
    {"\x1B[5~", ExtendedKey(scan::kPgUp)},
    {"\x1B[6~", ExtendedKey(scan::kPgDn)},
    {"\x1B[2~", ExtendedKey(scan::kIns)},
    {"\x1B[3~", ExtendedKey(scan::kDel)},
    {"\x1B[5;5~", ExtendedKey(scan::kCtrlPgUp)},
    {"\x1B[6;5~", ExtendedKey(scan::kCtrlPgDn)},
    {"\x1B[1;5H", ExtendedKey(scan::kCtrlHome)},
    {"\x1B[1;5F", ExtendedKey(scan::kCtrlEnd)},
    {"\x1B[5^", ExtendedKey(scan::kCtrlPgUp)},
    {"\x1B[Z", ExtendedKey(scan::kShiftTab)},
    {"\x1Bi", ExtendedKey(scan::kAltI)},
    {"\x1B"
     "D",
     ExtendedKey(scan::kAltD)},
    {"\x7F", CharacterKey(8)},
    {"\x08", CharacterKey(8)},
    {"\t", CharacterKey(9)},
    {"\r", CharacterKey(13)},
    {"\x03", CharacterKey(3)},
    {"\x12", CharacterKey(18)},
    {"a", CharacterKey('a')},
    {"\xC3\xA9", CharacterKey(0x82)},      // é
    {"\xE2\x96\x91", CharacterKey(0xB0)},  // the light shade
};

// One terminal serves the whole table, so a byte left over from one sequence would spoil the next
// case.
TEST_F(CursesTerminalTest, XtermKeysGiveTheOldPairs) {
  StartAs("xterm");
  for (const KeyCase& c : kXtermKeys) {
    KeyStroke key = KeyFor(c.bytes);
    EXPECT_EQ(key, c.key) << ::testing::PrintToString(std::string(c.bytes)) << " gave "
                          << int(key.character) << "/" << int(key.scan);
  }
}

// These are xterm's sequences sent under another terminal type, so decoding them cannot depend on
// that type's entry alone.
TEST_F(CursesTerminalTest, ControlCursorKeysWorkWhereTheEntryLacksThem) {
  StartAs("screen");
  for (const KeyCase& c :
       {KeyCase{"\x1B[5;5~", ExtendedKey(scan::kCtrlPgUp)},
        KeyCase{"\x1B[1;5F", ExtendedKey(scan::kCtrlEnd)},
        KeyCase{"\x1B[1~", ExtendedKey(scan::kHome)}, KeyCase{"\x1BOP", ExtendedKey(scan::kF1)}}) {
    EXPECT_EQ(KeyFor(c.bytes), c.key) << ::testing::PrintToString(std::string(c.bytes));
  }
}

TEST_F(CursesTerminalTest, EscBeforeANonLetterStaysEscAndCharactersCp437LacksAreDropped) {
  StartAs("xterm");
  pty_.Send("\x1B\x01\xE2\x82\xACz");  // Esc, Ctrl+A, the euro sign, z
  EXPECT_EQ(terminal_->ReadKey(), CharacterKey(27));
  // The byte that followed Esc was not used up in deciding that Esc stood alone; it still counts
  // as a waiting key.
  EXPECT_TRUE(terminal_->KeyPressed());
  EXPECT_EQ(terminal_->ReadKey(), CharacterKey(1));
  EXPECT_EQ(terminal_->ReadKey(), CharacterKey('z'));
  EXPECT_FALSE(terminal_->KeyPressed());
}

// Dropping only the Esc would let the rest, such as "[1;5A", come through as typed characters.
// Reading z first shows that all four sequences went completely.
TEST_F(CursesTerminalTest, SequencesNoTableKnowsAreDroppedWhole) {
  for (const char* type : {"xterm", "screen"}) {
    StartAs(type);
    pty_.Send("\x1B[1;5A\x1B[99~\x1BOx\x1B[1;2Pz");  // Ctrl+Up, two unknown, Shift+F1
    EXPECT_EQ(terminal_->ReadKey(), CharacterKey('z')) << type;
    EXPECT_FALSE(terminal_->KeyPressed()) << type;
    terminal_.reset();
  }
}

TEST_F(CursesTerminalTest, AWaitingKeyStaysForTheNextRead) {
  StartAs("xterm");
  pty_.Send("y");
  // Neither WaitForKey nor KeyPressed takes the key; only ReadKey does.
  terminal_->WaitForKey();
  EXPECT_TRUE(terminal_->KeyPressed());
  EXPECT_EQ(terminal_->ReadKey(), CharacterKey('y'));
}

TEST_F(CursesTerminalTest, CellsAreDrawnAsUnicodeAndOnlyChangesTravel) {
  StartAs("xterm");
  ScreenBuffer screen;
  // Code page 437 bytes: DA C4 BF are a corner, a line and a corner, 82 is é and 01 the smiling
  // face, each looked for below as Unicode.
  screen.Put("\xDA\xC4\xBF \x82 \x01");
  terminal_->Show(screen);
  std::string first = pty_.Drain(1000);
  EXPECT_NE(first.find("\u250C\u2500\u2510"), std::string::npos);
  EXPECT_NE(first.find("\u00E9"), std::string::npos);
  EXPECT_NE(first.find("\u263A"), std::string::npos);
  terminal_->Show(screen);
  EXPECT_EQ(pty_.Drain(), "");  // nothing changed, nothing sent
  // One changed cell should cost a cursor move and a character; the 64-byte limit below leaves
  // room for little more.
  screen.MoveCursor(10, 5);
  screen.Put("x");
  terminal_->Show(screen);
  std::string second = pty_.Drain(1000);
  EXPECT_NE(second.find('x'), std::string::npos);
  EXPECT_LT(second.size(), 64u);
}

TEST_F(CursesTerminalTest, WithoutUtf8BoxesAreLineDrawingAndTheRestAscii) {
  StartAs("xterm", false);
  ScreenBuffer screen;
  screen.Put("\xDA\xC4\xBF \x82");
  terminal_->Show(screen);
  std::string shown = pty_.Drain(1000);
  terminal_.reset();
  // Esc ( 0 switches to the line-drawing set, where l, q and k are the corner, line and corner put
  // on the screen. The é falls back to a plain e, and no byte E2, which begins UTF-8 box
  // characters, may appear.
  EXPECT_NE(shown.find("\x1B(0"), std::string::npos) << ::testing::PrintToString(shown);
  EXPECT_NE(shown.find("lqk"), std::string::npos);
  EXPECT_NE(shown.find(" e"), std::string::npos);
  EXPECT_EQ(shown.find("\xE2"), std::string::npos);
}

// Under the "C" locale the bytes of a UTF-8 character are no characters: they are dropped, and
// what is typed after them still comes through.
TEST_F(CursesTerminalTest, WithoutUtf8BytesTheLocaleCannotReadAreDroppedAndTypingGoesOn) {
  StartAs("xterm", false);
  // The arrow key at the end shows that the unreadable bytes did not upset the decoding of later
  // sequences.
  pty_.Send("\xC3\xA9z\x1B[A");
  EXPECT_EQ(terminal_->ReadKey(), CharacterKey('z'));
  EXPECT_EQ(terminal_->ReadKey(), ExtendedKey(scan::kUp));
  EXPECT_FALSE(terminal_->KeyPressed());
  // The terminal is ended under the locale it was started with, and only then is the locale
  // changed.
  terminal_.reset();
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Under --cp437 the character type is "C": each byte the terminal sends is a character of its
// own, and each cell leaves as its byte, whatever a UTF-8 locale would have made of it.
StartupSettings Cp437As(const char* type) {
  StartupSettings settings = As(type, false);
  settings.charset = Charset::kCp437;
  return settings;
}

TEST_F(CursesTerminalTest, Cp437KeysAreTheirBytes) {
  StartWith(Cp437As("ansi"));
  const KeyCase cases[] = {
      {"\x90", CharacterKey(0x90)},  // É
      {"\xA5", CharacterKey(0xA5)},  // Ñ, never Alt+I
      {"\xE1", CharacterKey(0xE1)},  // ß
      {"\x80", CharacterKey(0x80)},  // Ç
      {"\xB0", CharacterKey(0xB0)},  // the light shade
      {"\x7F", CharacterKey(8)},           {"\x1B[A", ExtendedKey(scan::kUp)},
      {"\x1Bi", ExtendedKey(scan::kAltI)},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(KeyFor(c.bytes), c.key) << ::testing::PrintToString(std::string(c.bytes));
  }
  // ReadKey must pass over FF and return the z behind it, with nothing left waiting.
  pty_.Send("\xFFz");  // the no-break space has no key
  EXPECT_EQ(terminal_->ReadKey(), CharacterKey('z'));
  EXPECT_FALSE(terminal_->KeyPressed());
}

TEST_F(CursesTerminalTest, Cp437CellsLeaveAsTheirBytesAndNoUtf8) {
  for (const char* type : {"ansi", "syncterm", "xterm"}) {
    SCOPED_TRACE(type);
    StartWith(Cp437As(type));
    ScreenBuffer screen;
    screen.Put("\xDA\xC4\xBF \x90\xA5\x9B\xB0 \x01|");
    terminal_->Show(screen);
    std::string shown = pty_.Drain(1000);
    terminal_.reset();
    EXPECT_NE(shown.find("\xDA\xC4"), std::string::npos) << ::testing::PrintToString(shown);
    EXPECT_NE(shown.find("\x90\xA5\x9B\xB0"), std::string::npos);
    EXPECT_NE(shown.find("?|"), std::string::npos) << "a control code as its stand-in";
    EXPECT_EQ(shown.find("\xE2\x94"), std::string::npos) << "no UTF-8 box line";
    EXPECT_EQ(shown.find("\xC3"), std::string::npos) << "no UTF-8 letter";
    // Takes away what leaving the screen sent, before the next terminal type starts on the same
    // pseudo-terminal.
    pty_.Drain();
  }
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

// NO_COLOR: bright text is bold and a background reverse video; no colour is sent.
TEST_F(CursesTerminalTest, NoColorSendsNoColour) {
  StartupSettings settings = As("xterm-256color");
  settings.no_colour = true;
  StartWith(settings);
  ScreenBuffer screen;
  // Yellow is a bright colour, so it becomes bold (1), and the blue background becomes reverse
  // video (7): together Esc [0;1;7m.
  screen.set_attribute(MakeAttribute(Colour::kYellow, Colour::kBlue));
  screen.Put("MENU");
  terminal_->Show(screen);
  std::string shown = pty_.Drain(1000);
  EXPECT_NE(shown.find("MENU"), std::string::npos);
  // Foreground colour codes begin with 3 and background codes with 4. The third search catches a
  // foreground code that stands later in a list of attributes.
  EXPECT_EQ(shown.find("\x1B[3"), std::string::npos) << ::testing::PrintToString(shown);
  EXPECT_EQ(shown.find("\x1B[4"), std::string::npos) << ::testing::PrintToString(shown);
  EXPECT_EQ(shown.find(";3"), std::string::npos) << ::testing::PrintToString(shown);
  EXPECT_NE(shown.find("\x1B[0;1;7m"), std::string::npos) << ::testing::PrintToString(shown);
}

// An arrow key whose bytes come apart over a slow link stays an arrow key; ESCDELAY still
// shortens the wait.
TEST_F(CursesTerminalTest, EscWaitsLongEnoughForASplitArrowKey) {
  // The rest of the key arrives after 80 ms. The default delay must outlast that and join the
  // bytes into one arrow key; a delay of 5 ms runs out first and gives a lone Esc.
  for (int escape_delay_ms : {kEscapeDelayMs, 5}) {
    SCOPED_TRACE(escape_delay_ms);
    StartupSettings settings = As("xterm");
    settings.escape_delay_ms = escape_delay_ms;
    StartWith(settings);
    pty_.Send("\x1B");
    std::thread rest([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(80));
      pty_.Send("[B");
    });
    KeyStroke first = terminal_->ReadKey();
    rest.join();
    if (escape_delay_ms == kEscapeDelayMs) {
      EXPECT_EQ(first, ExtendedKey(scan::kDown));
    } else {
      EXPECT_EQ(first, CharacterKey(27));
      // The late bytes are now ordinary characters. The B stays unread, which matters to no later
      // round, as this is the last.
      EXPECT_EQ(terminal_->ReadKey(), CharacterKey('['));
    }
    terminal_.reset();
    pty_.Drain();
  }
}

// Each refusal is caught by hand rather than with EXPECT_THROW, because its text and the too_small
// flag are checked as well.
TEST(CursesTerminalStartTest, RefusesWhatIsNoTerminalOrTooSmall) {
  StartupSettings settings = As("xterm");
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  try {
    CursesTerminal::Start(fds[0], fds[1], settings);
    ADD_FAILURE() << "a pipe was taken for a terminal";
  } catch (const TerminalUnavailable& e) {
    EXPECT_STREQ(e.what(), "standard input is not a terminal");
    EXPECT_FALSE(e.too_small());
  }
  ::close(fds[0]);
  ::close(fds[1]);
  testing::Pty small(80, 23);
  try {
    CursesTerminal::Start(small.slave(), small.slave(), settings);
    ADD_FAILURE() << "an 80x23 terminal was taken";
  } catch (const TerminalUnavailable& e) {
    EXPECT_STREQ(e.what(), "the terminal is 80 columns by 23 rows");
    EXPECT_TRUE(e.too_small());
  }
  EXPECT_EQ(small.Drain(), "");  // refused before anything was drawn
  settings = As("dumb");
  testing::Pty pty;
  try {
    CursesTerminal::Start(pty.slave(), pty.slave(), settings);
    ADD_FAILURE() << "a terminal without cursor addressing was taken";
  } catch (const TerminalUnavailable& e) {
    EXPECT_STREQ(e.what(), "the terminal type dumb cannot place the cursor");
  }
  // Whatever the refusal of "dumb" may have sent is cleared, so the last check speaks for the
  // unknown type alone.
  pty.Drain();
  settings = As("no-such-terminal");
  try {
    CursesTerminal::Start(pty.slave(), pty.slave(), settings);
    ADD_FAILURE() << "an unknown terminal type was taken";
  } catch (const TerminalUnavailable& e) {
    EXPECT_STREQ(e.what(), "the terminal type no-such-terminal is not known here");
  }
  EXPECT_EQ(pty.Drain(), "");  // refused before any screen was started
}

termios ModesOf(int fd) {
  termios modes{};
  ::tcgetattr(fd, &modes);
  return modes;
}

TEST(CursesTerminalRestoreTest, LeavingGivesTheTerminalBack) {
  const StartupSettings settings = As("xterm");
  testing::Pty pty;
  termios before = ModesOf(pty.slave());
  {
    auto terminal = CursesTerminal::Start(pty.slave(), pty.slave(), settings);
    // Line-by-line input must be off while the terminal is in use; otherwise the comparison after
    // the block would prove nothing.
    EXPECT_EQ(ModesOf(pty.slave()).c_lflag & ICANON, 0u);
    pty.Drain();
  }
  EXPECT_EQ(ModesOf(pty.slave()).c_lflag, before.c_lflag);
  EXPECT_NE(pty.Drain(1000).find("\x1B[?1049l"), std::string::npos);  // the normal screen back
}

// The child must put the terminal back and still die of the same signal, so that its parent sees
// the true cause. Child and parent share the pseudo-terminal, which lets the parent check modes
// and output after the child has gone.
TEST(CursesTerminalRestoreDeathTest, ASignalRestoresTheTerminalAndEndsTheProgram) {
  // The fast style forks at this point and keeps the open pseudo-terminal; the threadsafe style
  // would run the test program again, with another one.
  GTEST_FLAG_SET(death_test_style, "fast");
  const StartupSettings settings = As("xterm");
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    testing::Pty pty;
    termios before = ModesOf(pty.slave());
    EXPECT_EXIT(
        {
          auto terminal = CursesTerminal::Start(pty.slave(), pty.slave(), settings);
          ::raise(signal_number);
        },
        ::testing::KilledBySignal(signal_number), "");
    EXPECT_EQ(ModesOf(pty.slave()).c_lflag, before.c_lflag);
    EXPECT_NE(pty.Drain(1000).find("\x1B[?1049l"), std::string::npos);
  }
}

// With SIGHUP ignored, the kernel's own hang-up signal cannot end the child. ReadKey has to notice
// that the terminal is gone and end the program by SIGHUP itself, even though the signal was being
// ignored.
TEST(CursesTerminalRestoreDeathTest, ALostTerminalEndsTheProgramAsAHangUp) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const StartupSettings settings = As("xterm");
  EXPECT_EXIT(
      {
        testing::Pty pty;  // the child's own, so closing its master hangs it up
        auto terminal = CursesTerminal::Start(pty.slave(), pty.slave(), settings);
        ::signal(SIGHUP, SIG_IGN);  // only the read may notice
        pty.CloseMaster();
        terminal->ReadKey();
      },
      ::testing::KilledBySignal(SIGHUP), "");
}

}  // namespace
}  // namespace hord
