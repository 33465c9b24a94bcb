/*
 * Paints one screen cell at a time into the ncurses screen, without refreshing it. `Paint` splits
 * the attribute into foreground and background, has `PairFor` supply a colour pair or falls back
 * to bold and reverse, then draws the glyph as a wide character or through the alternate character
 * set. The pairs are set up lazily and remembered for the life of the painter.
 */
#include "platform/screen/curses_cells.h"

#include <curses.h>

#include "platform/cp437.h"

namespace hord {
namespace {

// The PC's colour order (blue first) in the terminal's (red first).
constexpr short kTerminalColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                      COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

// Single, double and mixed box lines share one letter, as the set has only one line style: 0xDA
// and 0xC9 both give 'l', the upper left corner.
char AcsLetterOf(uint8_t byte) {
  switch (byte) {
    case 0xB3:
    case 0xBA:
      return 'x';  // vertical
    case 0xC4:
    case 0xCD:
      return 'q';  // horizontal
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6:
      return 'l';
    case 0xBF:
    case 0xBB:
    case 0xB7:
    case 0xB8:
      return 'k';
    case 0xC0:
    case 0xC8:
    case 0xD3:
    case 0xD4:
      return 'm';
    case 0xD9:
    case 0xBC:
    case 0xBD:
    case 0xBE:
      return 'j';
    case 0xC3:
    case 0xCC:
    case 0xC6:
    case 0xC7:
      return 't';
    case 0xB4:
    case 0xB9:
    case 0xB5:
    case 0xB6:
      return 'u';
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0:
      return 'v';
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2:
      return 'w';
    case 0xC5:
    case 0xCE:
    case 0xD7:
    case 0xD8:
      return 'n';
    case 0xB0:
    case 0xB1:
    case 0xB2:
      return 'a';  // shades
    case 0xDB:
      return '0';  // full block
    case 0xF8:
      return 'f';  // degree
    case 0xF1:
      return 'g';  // plus-minus
    case 0xF3:
      return 'y';  // less or equal
    case 0xF2:
      return 'z';  // greater or equal
    case 0xE3:
      return '{';  // pi
    case 0xF9:
    case 0xFA:
    case 0x07:
      return '~';  // bullets
    default:
      return 0;
  }
}

// Sixteen foregrounds on eight backgrounds need 128 pairs, and pair 0 is reserved by ncurses,
// hence 129. `COLORS` and `COLOR_PAIRS` are set by `start_color()`, so it must have run first.
CursesCellPainter::CursesCellPainter(CellGlyphs glyphs, bool colour)
    : glyphs_(glyphs), colour_(colour), sixteen_(colour && COLORS >= 16 && COLOR_PAIRS >= 129) {
  pair_ready_.assign(sixteen_ ? 129 : 65, false);
}

// Numbers pairs from 1 by background, then foreground. Yellow (14) on blue (1) is 1 + 16 + 14 = 31
// with sixteen colours, and 1 + 8 + 6 = 15 with eight, where the caller adds the brightness as
// bold.
short CursesCellPainter::PairFor(uint8_t foreground, uint8_t background) {
  short pair = sixteen_ ? static_cast<short>(1 + background * 16 + foreground)
                        : static_cast<short>(1 + background * 8 + (foreground & 7));
  // A terminal with just 64 pairs has none numbered 64 (light gray on light gray), so that cell
  // takes the default pair 0.
  if (pair >= COLOR_PAIRS) return 0;
  if (!pair_ready_[pair]) {
    short terminal_foreground = kTerminalColour[foreground & 7];
    // The bright half keeps the terminal's own order: light red (12) is `COLOR_RED` (1) plus 8,
    // which is 9.
    if (sixteen_ && (foreground & 8) != 0)
      terminal_foreground = static_cast<short>(terminal_foreground + 8);
    init_pair(pair, terminal_foreground, kTerminalColour[background]);
    pair_ready_[pair] = true;
  }
  return pair;
}

void CursesCellPainter::Paint(int column, int row, Cell cell) {
  uint8_t foreground = cell.attribute & 0x0F;
  // The mask drops the blink bit and keeps the background within the eight entries of
  // `kTerminalColour`.
  uint8_t background = (cell.attribute >> 4) & 0x07;
  attr_t attributes = A_NORMAL;
  short pair = 0;
  if (colour_) {
    pair = PairFor(foreground, background);
    if (!sixteen_ && (foreground & 8) != 0) attributes |= A_BOLD;
  } else {
    if ((foreground & 8) != 0) attributes |= A_BOLD;
    // Without colour every background but black looks the same: reversed.
    if (background != 0) attributes |= A_REVERSE;
  }
  if (glyphs_ != CellGlyphs::kLineDrawing) {
    // Under the "C" character type a wide character below 256 leaves as that byte.
    const wchar_t shown = glyphs_ == CellGlyphs::kUnicode
                              ? static_cast<wchar_t>(Cp437Glyph(cell.glyph))
                              : static_cast<unsigned char>(Cp437Printable(cell.glyph));
    wchar_t text[2] = {shown, L'\0'};
    cchar_t drawn;
    setcchar(&drawn, text, attributes, pair, nullptr);
    // ncurses counts from 0 and takes the row first.
    mvadd_wch(row - 1, column - 1, &drawn);
    return;
  }
  char letter = AcsLetterOf(cell.glyph);
  chtype shape = letter != 0
                     ? NCURSES_ACS(letter)
                     : static_cast<chtype>(static_cast<unsigned char>(Cp437Ascii(cell.glyph)));
  mvaddch(row - 1, column - 1, shape | attributes | COLOR_PAIR(pair));
}

}  // namespace hord
