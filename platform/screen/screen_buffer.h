// The 80x25 text screen as the old screen memory held it: one (CP437 byte, attribute) cell per
// position, a cursor and the attribute that the next write uses.
//
// Columns and rows count from 1. Teletype writes act as the old console did: CR goes to column
// 1, LF one row down (scrolling the whole screen up at the bottom), BS one column back (never
// past column 1), and any other byte is drawn as its glyph; writing in column 80 moves the
// cursor to column 1 of the next row, scrolling when that was row 25. The bell is not the
// buffer's business (see Screen).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen/colour.h"

namespace hord {

struct Cell {
  uint8_t glyph = ' ';
  uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

class ScreenBuffer {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // Blank in light gray on black, cursor at (1, 1).
  ScreenBuffer();

  static bool Inside(int column, int row) {
    return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
  }

  // Cells outside the screen read as a blank and ignore writes.
  Cell At(int column, int row) const;
  void Set(int column, int row, Cell cell);
  // The glyph bytes of `length` cells from (column, row) on, stopping at the row's end.
  std::string Text(int column, int row, int length) const;
  std::string RowText(int row) const { return Text(1, row, kColumns); }

  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }
  // Positions outside the screen are ignored, as the old console ignored them.
  void MoveCursor(int column, int row);

  uint8_t attribute() const { return attribute_; }
  void set_attribute(uint8_t attribute) { attribute_ = attribute; }

  // One teletype byte (see above); BEL is drawn as its glyph here.
  void Put(uint8_t byte);
  void Put(std::string_view bytes);
  // Every byte drawn as its glyph, CR, LF and BS included: the bytes of a record are data.
  void PutGlyphs(std::string_view bytes);

  // Every cell blank in the current attribute; cursor to (1, 1).
  void Clear();
  // From the cursor to column 80 blank in the current attribute; the cursor stays.
  void ClearToEndOfLine();

  bool operator==(const ScreenBuffer&) const = default;

 private:
  void DrawAndAdvance(uint8_t byte);
  void LineFeed();
  void ScrollUp();
  static int IndexOf(int column, int row) { return (row - 1) * kColumns + (column - 1); }

  std::array<Cell, kColumns * kRows> cells_;
  int cursor_column_ = 1;
  int cursor_row_ = 1;
  uint8_t attribute_ = 0x07;
};

}  // namespace hord
