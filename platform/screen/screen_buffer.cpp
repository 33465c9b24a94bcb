/*
 * Keeps the screen as one array of cells, row after row, that teletype and glyph writes change at
 * the cursor. Both kinds of write draw through DrawAndAdvance and scroll through LineFeed. The
 * cursor is inside the screen after every call, which lets drawing index the array unchecked.
 */
#include "platform/screen/screen_buffer.h"

#include <algorithm>

namespace hord {

ScreenBuffer::ScreenBuffer() { cells_.fill(Cell{' ', attribute_}); }

Cell ScreenBuffer::At(int column, int row) const {
  return Inside(column, row) ? cells_[IndexOf(column, row)] : Cell{};
}

void ScreenBuffer::Set(int column, int row, Cell cell) {
  if (Inside(column, row)) cells_[IndexOf(column, row)] = cell;
}

std::string ScreenBuffer::Text(int column, int row, int length) const {
  std::string text;
  // Ten cells asked for from column 76 give 5 bytes.
  for (int c = column; c < column + length && c <= kColumns; ++c) {
    text += static_cast<char>(At(c, row).glyph);
  }
  return text;
}

void ScreenBuffer::MoveCursor(int column, int row) {
  if (!Inside(column, row)) return;
  cursor_column_ = column;
  cursor_row_ = row;
}

void ScreenBuffer::Put(uint8_t byte) {
  switch (byte) {
    case '\r':
      cursor_column_ = 1;
      return;
    case '\n':
      LineFeed();
      return;
    case 8:
      if (cursor_column_ > 1) --cursor_column_;
      return;
    default:
      DrawAndAdvance(byte);
  }
}

void ScreenBuffer::Put(std::string_view bytes) {
  for (char c : bytes) Put(static_cast<uint8_t>(c));
}

void ScreenBuffer::PutGlyphs(std::string_view bytes) {
  for (char c : bytes) DrawAndAdvance(static_cast<uint8_t>(c));
}

void ScreenBuffer::DrawAndAdvance(uint8_t byte) {
  cells_[IndexOf(cursor_column_, cursor_row_)] = Cell{byte, attribute_};
  // The wrap comes at once, not with the next byte: a glyph drawn at (80, 25) scrolls the screen
  // and leaves the cursor at (1, 25).
  if (++cursor_column_ > kColumns) {
    cursor_column_ = 1;
    LineFeed();
  }
}

void ScreenBuffer::Clear() {
  cells_.fill(Cell{' ', attribute_});
  cursor_column_ = 1;
  cursor_row_ = 1;
}

void ScreenBuffer::ClearToEndOfLine() {
  auto from = cells_.begin() + IndexOf(cursor_column_, cursor_row_);
  // The end is one past the row's last cell: index 160 for row 2.
  std::fill(from, cells_.begin() + IndexOf(1, cursor_row_) + kColumns, Cell{' ', attribute_});
}

void ScreenBuffer::LineFeed() {
  if (cursor_row_ < kRows) {
    ++cursor_row_;
  } else {
    ScrollUp();
  }
}

void ScreenBuffer::ScrollUp() {
  // The ranges overlap, but a forward copy reads each cell before overwriting it.
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', attribute_});
}

}  // namespace hord
