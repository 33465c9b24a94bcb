/*
 * Drives a Console over a scripted terminal and a fake clock, checking what it draws, when a frame
 * goes out and how it takes over the host's output. Text lands first in a cell buffer, read here
 * through Text() and cells(), and reaches the terminal only when the screen is shown. A check on
 * the buffer and a check on frames() therefore prove different things.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_sink.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/test_host.h"

namespace hord {
namespace {

class ConsoleTest : public testing::ScreenTest {};

TEST_F(ConsoleTest, ColoursSetForegroundAndBackgroundApart) {
  console_.SetTextBackground(Colour::kRed);
  console_.SetTextColour(Colour::kYellow);
  // The background fills the high four bits and the foreground the low four, so red 4 and yellow
  // 14 give 0x4E. LowVideo clears only bit 0x08, which leaves 0x46.
  EXPECT_EQ(cells().attribute(), 0x4E);
  console_.LowVideo();
  EXPECT_EQ(cells().attribute(), 0x46);
  console_.HighVideo();
  console_.SetTextBackground(Colour::kBlack);
  EXPECT_EQ(cells().attribute(), 0x0E);
}

TEST_F(ConsoleTest, HostOutputLandsOnTheScreenAndIsShownAtOnce) {
  for (TextSink* sink : {&host_.out(), &host_.err()}) {
    console_.GotoXY(1, 1);
    sink->Write(" DOS error [5]\r\n\a");
    EXPECT_EQ(Text(1, 1, 14), " DOS error [5]");
    EXPECT_EQ(cells().cursor_row(), 2);
    ASSERT_FALSE(terminal_.frames().empty());
    EXPECT_EQ(terminal_.frames().back().Text(1, 1, 4), " DOS");
  }
  // The count runs over both passes, one bell for each sink. The empty text below shows that
  // nothing leaked to the sink the host had before the console.
  EXPECT_EQ(terminal_.bells(), 2);
  EXPECT_EQ(lines_.text, "");
}

TEST_F(ConsoleTest, HostGlyphOutputDrawsEveryByteInPlace) {
  // A name holding CR, LF, BEL and BS stays on its row and rings nothing.
  console_.GotoXY(3, 5);
  host_.out().WriteGlyphs(std::string_view("A\r\n\a\bZ", 6));
  EXPECT_EQ(Text(3, 5, 6), std::string_view("A\r\n\a\bZ", 6));
  // Six bytes drawn from column 3 leave the cursor at 9, so each control byte took one cell.
  EXPECT_EQ(cells().cursor_column(), 9);
  EXPECT_EQ(cells().cursor_row(), 5);
  EXPECT_EQ(terminal_.bells(), 0);
  ASSERT_FALSE(terminal_.frames().empty());
  EXPECT_EQ(terminal_.frames().back().Text(3, 5, 6), std::string_view("A\r\n\a\bZ", 6));
}

TEST_F(ConsoleTest, KeyReadsAndSleepsShowTheScreenFirst) {
  console_.WriteStr("first");
  terminal_.PushText("k");
  EXPECT_EQ(console_.GetKey(), 'k');
  EXPECT_TRUE(terminal_.Showed(1, 1, "first"));
  console_.WriteStr("\rsecond");
  host_.clock().Sleep(10);
  EXPECT_TRUE(terminal_.Showed(1, 1, "second"));
  EXPECT_EQ(clock_.slept_ms(), 10);  // the fake clock still does the sleeping
}

TEST_F(ConsoleTest, ReadingPastTheLastKeyFails) {
  terminal_.PushText("a");
  EXPECT_TRUE(console_.KeyPressed());
  console_.WaitForKeyPress();
  EXPECT_EQ(terminal_.keys_left(), 1u);  // neither test takes the key
  console_.GetKey();
  EXPECT_FALSE(console_.KeyPressed());
  // With no key queued KeyPressed just answers false, while the two calls that would have to wait
  // throw.
  EXPECT_THROW(console_.GetKey(), ScriptExhausted);
  EXPECT_THROW(console_.WaitForKeyPress(), ScriptExhausted);
}

TEST_F(ConsoleTest, ProgressReachesTheTerminalAtMostThirtyTimesASecond) {
  auto count = [&](int n) {
    console_.GotoXY(1, 1);
    console_.WriteStr(std::to_string(n));
    console_.ShowProgress();
  };
  count(1);
  const size_t after_first = terminal_.frames().size();
  EXPECT_TRUE(terminal_.Showed(1, 1, "1"));
  for (int n = 2; n < 50; ++n) count(n);  // the clock stands still
  EXPECT_EQ(terminal_.frames().size(), after_first);
  // Thirty frames a second is one per 33 ms or so, and 40 ms is just past that.
  clock_.Advance(40);
  count(50);
  EXPECT_TRUE(terminal_.Showed(1, 1, "50"));
  console_.WriteStr(" wait");
  console_.Show();  // a line that announces work goes out whatever the time
  EXPECT_TRUE(terminal_.Showed(1, 1, "50 wait"));
}

TEST(ConsoleLifetimeTest, LeavingGivesBackTheHostsSinksAndClock) {
  testing::TestHost test;
  {
    // The terminal is declared before the console so that it is destroyed after it.
    ScriptedTerminal terminal;
    Console console(test.host, terminal);
    EXPECT_NE(&test.host.out(), &test.lines);
    EXPECT_NE(&test.host.clock(), &test.clock);
  }
  EXPECT_EQ(&test.host.out(), &test.lines);
  EXPECT_EQ(&test.host.err(), &test.lines);
  EXPECT_EQ(&test.host.clock(), &test.clock);
}

}  // namespace
}  // namespace hord
