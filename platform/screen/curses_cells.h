// Draws screen cells with ncurses: each CP437 byte as its Unicode glyph on a UTF-8 terminal,
// as a line-drawing character or plain ASCII elsewhere, and each attribute in the nearest
// colours the terminal has (16 colours, 8 colours with bold for the bright ones, or bold and
// reverse on a terminal without colour).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen/screen_buffer.h"

namespace hord {

class CursesCellPainter {
 public:
  // Call on the current ncurses screen, after start_color() where the terminal has colour.
  explicit CursesCellPainter(bool utf8);
  // Draws the cell into the ncurses screen at 1-based (column, row).
  void Paint(int column, int row, Cell cell);

 private:
  short PairFor(uint8_t foreground, uint8_t background);

  bool utf8_;
  bool colour_;
  bool sixteen_;
  std::vector<bool> pair_ready_;
};

// The letter of the alternate character set that draws a CP437 byte (box lines, shades, a few
// symbols), 0 for bytes that have none.
char AcsLetterOf(uint8_t byte);

}  // namespace hord
