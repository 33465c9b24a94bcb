/*
 * Writes short strings into a fresh ScreenBuffer and reads back text, cells and cursor to pin down
 * its teletype rules. Columns run from 1 to 80 and rows from 1 to 25. Within a test, later steps
 * build on the cursor and text that earlier ones left.
 */
#include "platform/screen/screen_buffer.h"

#include <gtest/gtest.h>

#include <utility>

namespace hord {
namespace {

TEST(ScreenBufferTest, TeletypeControlsActAsTheOldConsole) {
  ScreenBuffer screen;
  screen.MoveCursor(5, 3);
  // The backspace steps back from column 7 to 6, so X replaces b.
  screen.Put("ab\bX");
  EXPECT_EQ(screen.Text(5, 3, 3), "aX ");
  screen.Put("\rZ");
  EXPECT_EQ(screen.Text(1, 3, 6), "Z   aX");
  screen.Put("\n");
  EXPECT_EQ(screen.cursor_column(), 2);  // a line feed keeps the column
  EXPECT_EQ(screen.cursor_row(), 4);
  screen.MoveCursor(1, 4);
  screen.Put("\b\b");
  EXPECT_EQ(screen.cursor_column(), 1);
  screen.Put("\x09\x07");  // other control codes are glyphs
  EXPECT_EQ(screen.Text(1, 4, 2), "\x09\x07");
}

TEST(ScreenBufferTest, ColumnEightyWrapsAndRowTwentyFiveScrolls) {
  ScreenBuffer screen;
  screen.MoveCursor(79, 24);
  screen.Put("ab");
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.cursor_row(), 25);
  screen.MoveCursor(1, 1);
  screen.Put("top");
  screen.MoveCursor(80, 25);
  screen.set_attribute(0x1E);
  // Filling column 80 of row 25 moves the rows up by one: "top" is lost, "ab" goes from row 24 to
  // 23 and z ends in row 24.
  screen.Put("z");  // the last cell scrolls the screen at once
  EXPECT_EQ(screen.cursor_row(), 25);
  EXPECT_EQ(screen.cursor_column(), 1);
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
  // Clears from the cursor's own cell, column 6, through column 80.
  screen.ClearToEndOfLine();
  EXPECT_EQ(screen.Text(1, 1, 7), "hello  ");
  EXPECT_EQ(screen.At(80, 1), (Cell{' ', 0x4E}));
  EXPECT_EQ(screen.At(5, 1).attribute, 0x07);
  EXPECT_EQ(screen.cursor_column(), 6);
  screen.Clear();
  EXPECT_EQ(screen.At(1, 1), (Cell{' ', 0x4E}));
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.cursor_row(), 1);
}

TEST(ScreenBufferTest, PositionsOffTheScreenAreIgnored) {
  ScreenBuffer screen;
  screen.MoveCursor(10, 10);
  for (auto [column, row] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}, {-3, -3}}) {
    // One bad coordinate drops the whole move: (0, 5) leaves the row at 10 although row 5 exists.
    screen.MoveCursor(column, row);
    EXPECT_EQ(screen.cursor_column(), 10);
    EXPECT_EQ(screen.cursor_row(), 10);
  }
}

}  // namespace
}  // namespace hord
