/*
 * Tests the 80 by 25 cell buffer by itself and then the Console that writes into it. The buffer
 * tests need no terminal: they put text, move the cursor and read back glyphs, attributes and the
 * cursor, with columns and rows counted from 1. The Console tests use the shared screen fixture,
 * where output changes the buffer first and becomes a terminal frame when the screen is shown.
 */
#include "platform/screen/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "platform/text_sink.h"
#include "tests/console/screen_fixture.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/test_host.h"

namespace hord {
namespace {

TEST(ScreenBufferTest, TeletypeControlsActAsTheOldConsole) {
  ScreenBuffer screen;
  screen.MoveCursor(5, 3);
  screen.Put("ab\bX");
  // The backspace only moves the cursor, from column 7 to 6, and the X then overwrites the b.
  EXPECT_EQ(screen.Text(5, 3, 3), "aX ");
  screen.Put("\rZ");
  // A carriage return goes to column 1 and erases nothing, so aX is still in columns 5 and 6.
  EXPECT_EQ(screen.Text(1, 3, 6), "Z   aX");
  screen.Put("\n");
  EXPECT_EQ(screen.cursor_column(), 2);  // a line feed keeps the column
  EXPECT_EQ(screen.cursor_row(), 4);
  screen.MoveCursor(1, 4);
  screen.Put("\b\b");
  // A backspace in column 1 stays there and does not climb to the row above.
  EXPECT_EQ(screen.cursor_column(), 1);
  // The buffer has no bell to ring, so it stores BEL like any printable byte.
  screen.Put("\x09\x07");  // other control codes are glyphs
  EXPECT_EQ(screen.Text(1, 4, 2), "\x09\x07");
}

TEST(ScreenBufferTest, ColumnEightyWrapsAndRowTwentyFiveScrolls) {
  ScreenBuffer screen;
  screen.MoveCursor(79, 24);
  screen.Put("ab");
  // The b fills column 80, and the wrap happens at once instead of waiting for the next character.
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.cursor_row(), 25);
  screen.MoveCursor(1, 1);
  screen.Put("top");
  screen.MoveCursor(80, 25);
  screen.set_attribute(0x1E);
  screen.Put("z");  // the last cell scrolls the screen at once
  EXPECT_EQ(screen.cursor_row(), 25);
  EXPECT_EQ(screen.cursor_column(), 1);
  // Every row has moved up by one: "top" left the screen, "ab" went from row 24 to 23 and the z
  // from 25 to 24.
  EXPECT_EQ(screen.Text(1, 1, 3), "   ");
  EXPECT_EQ(screen.Text(79, 23, 2), "ab");
  EXPECT_EQ(screen.At(80, 24).glyph, 'z');
  EXPECT_EQ(screen.At(1, 25), (Cell{' ', 0x1E}));  // the new row takes the current attribute
}

TEST(ScreenBufferTest, ClearingUsesTheCurrentAttribute) {
  ScreenBuffer screen;
  screen.Put("hello world");
  screen.set_attribute(0x4E);
  screen.MoveCursor(6, 1);
  // Clearing starts at the cursor's own cell, column 6, and runs to column 80 without moving the
  // cursor. The o in column 5 keeps its old attribute.
  screen.ClearToEndOfLine();
  EXPECT_EQ(screen.Text(1, 1, 7), "hello  ");
  EXPECT_EQ(screen.At(80, 1), (Cell{' ', 0x4E}));
  EXPECT_EQ(screen.At(5, 1).attribute, 0x07);
  EXPECT_EQ(screen.cursor_column(), 6);
  // Unlike the line clear, this also sends the cursor to the top left.
  screen.Clear();
  EXPECT_EQ(screen.At(1, 1), (Cell{' ', 0x4E}));
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.cursor_row(), 1);
}

TEST(ScreenBufferTest, PositionsOffTheScreenAreIgnored) {
  ScreenBuffer screen;
  screen.MoveCursor(10, 10);
  // One bad coordinate rejects the whole move: column 0 with the valid row 5 still leaves the row
  // at 10. Nothing is clamped to the nearest edge.
  for (auto [column, row] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}, {-3, -3}}) {
    screen.MoveCursor(column, row);
    EXPECT_EQ(screen.cursor_column(), 10);
    EXPECT_EQ(screen.cursor_row(), 10);
  }
}

class ConsoleTest : public testing::ScreenTest {};

TEST_F(ConsoleTest, ColoursSetForegroundAndBackgroundApart) {
  console_.SetTextBackground(Colour::kRed);
  console_.SetTextColour(Colour::kYellow);
  // The two colours share one byte, so each setter must keep the other's half: 4 for red above and
  // 14 for yellow below make 0x4E.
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
    // CR and LF bring the cursor to the start of row 2, and the BEL rings without taking a cell.
    sink->Write(" DOS error [5]\r\n\a");
    EXPECT_EQ(Text(1, 1, 14), " DOS error [5]");
    EXPECT_EQ(cells().cursor_row(), 2);
    ASSERT_FALSE(terminal_.frames().empty());
    EXPECT_EQ(terminal_.frames().back().Text(1, 1, 4), " DOS");
  }
  EXPECT_EQ(terminal_.bells(), 2);
  EXPECT_EQ(lines_.text, "");
}

TEST_F(ConsoleTest, HostGlyphOutputDrawsEveryByteInPlace) {
  // A name holding CR, LF, BEL and BS stays on its row and rings nothing.
  console_.GotoXY(3, 5);
  host_.out().WriteGlyphs(std::string_view("A\r\n\a\bZ", 6));
  // The same bytes that move the cursor or ring through Write are plain glyphs through
  // WriteGlyphs.
  EXPECT_EQ(Text(3, 5, 6), std::string_view("A\r\n\a\bZ", 6));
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
  // The carriage return puts "second" over "first" in the same cells, so the frame sent by the
  // sleep can be told from the earlier one.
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
  // This read takes the only key and leaves the queue empty for the checks below.
  console_.GetKey();
  EXPECT_FALSE(console_.KeyPressed());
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
  // The buffer still receives all these numbers; only the frames are held back.
  for (int n = 2; n < 50; ++n) count(n);  // the clock stands still
  EXPECT_EQ(terminal_.frames().size(), after_first);
  clock_.Advance(40);
  count(50);
  EXPECT_TRUE(terminal_.Showed(1, 1, "50"));
  console_.WriteStr(" wait");
  // No time has passed since the frame with 50, so ShowProgress could have held this one back.
  // Show has no such limit.
  console_.Show();  // a line that announces work goes out whatever the time
  EXPECT_TRUE(terminal_.Showed(1, 1, "50 wait"));
}

TEST(ConsoleLifetimeTest, LeavingGivesBackTheHostsSinksAndClock) {
  testing::TestHost test;
  {
    ScriptedTerminal terminal;
    // Constructing the console puts its own sinks and clock into the host; the end of the block
    // destroys it, and the originals return.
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
