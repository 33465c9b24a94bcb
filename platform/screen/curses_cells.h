// Draws screen cells with ncurses: each CP437 byte as its Unicode glyph on a UTF-8 terminal, as
// the byte itself on a CP437 one (--cp437), as a line-drawing character or plain ASCII
// elsewhere, and each attribute in the nearest colours the terminal has (16 colours, 8 colours
// with bold for the bright ones, or bold and reverse on a terminal without colour or under
// NO_COLOR).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen/screen_buffer.h"

namespace hord {

// How the cells' bytes reach the terminal.
enum class CellGlyphs : uint8_t {
  kUnicode,      // their glyphs, under a UTF-8 locale
  kCp437,        // the bytes themselves, control codes as stand-ins; the character type is "C"
  kLineDrawing,  // line-drawing characters and ASCII
};

class CursesCellPainter {
 public:
  // Call on the current ncurses screen, after start_color() when `colour`.
  CursesCellPainter(CellGlyphs glyphs, bool colour);
  // Draws the cell into the ncurses screen at 1-based (column, row).
  void Paint(int column, int row, Cell cell);

 private:
  short PairFor(uint8_t foreground, uint8_t background);

  CellGlyphs glyphs_;
  bool colour_;
  bool sixteen_;
  std::vector<bool> pair_ready_;
};

// The letter of the alternate character set that draws a CP437 byte (box lines, shades, a few
// symbols), 0 for bytes that have none.
char AcsLetterOf(uint8_t byte);

}  // namespace hord
