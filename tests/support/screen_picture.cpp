/*
 * Draws a text screen as an SVG picture: a black page, then the coloured backgrounds, then the
 * glyphs. Each row is cut into runs of cells that look alike, so that one element can cover
 * several cells. Both passes use the same cutting and differ in what they count as alike.
 * Positions come from columns and rows counted from 1, multiplied by a fixed cell size.
 */
#include "tests/support/screen_picture.h"

#include <array>
#include <functional>

#include "platform/cp437.h"

namespace hord::testing {
namespace {

constexpr int kCellWidth = 10;
constexpr int kCellHeight = 20;
// Leaves 5 of the 20 units below the line for the tails of letters.
constexpr int kBaseline = 15;  // from the top of a cell
constexpr int kFontSize = 16;

// The sixteen colours as a VGA text screen drew them.
constexpr std::array<const char*, 16> kPalette = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

// The colour's number is the index, so the palette must keep the order of the Colour values.
const char* Background(const Cell& cell) {
  return kPalette[static_cast<uint8_t>(BackgroundOf(cell.attribute))];
}
const char* Foreground(const Cell& cell) {
  return kPalette[static_cast<uint8_t>(ForegroundOf(cell.attribute))];
}

// Goes by the glyph and not the code, so any code that maps to a space counts as blank.
bool IsBlank(const Cell& cell) { return Cp437Glyph(cell.glyph) == U' '; }

// These three would be read as markup inside a text element. Quotes need no escape, since glyphs
// never go into an attribute.
void AppendEscaped(std::string& out, char32_t glyph) {
  switch (glyph) {
    case U'&':
      out += "&amp;";
      break;
    case U'<':
      out += "&lt;";
      break;
    case U'>':
      out += "&gt;";
      break;
    default:
      AppendUtf8(out, glyph);
  }
}

// Calls `run` for each stretch of cells on `row` that `same` keeps together, from its first
// column to one past its last.
void ForEachRun(const ScreenBuffer& screen, int row,
                const std::function<bool(const Cell&, const Cell&)>& same,
                const std::function<void(int, int)>& run) {
  int first = 1;
  // Runs one column past the end to close the last run. Cells A A B in columns 1 to 3 give run(1,
  // 3), and the next run starts at 3.
  for (int column = 2; column <= ScreenBuffer::kColumns + 1; ++column) {
    // The column is checked first, so the cell past the end is never asked for.
    if (column <= ScreenBuffer::kColumns && same(screen.At(first, row), screen.At(column, row))) {
      continue;
    }
    run(first, column);
    first = column;
  }
}

void AppendBackgrounds(std::string& out, const ScreenBuffer& screen, int row) {
  auto same = [](const Cell& a, const Cell& b) {
    return BackgroundOf(a.attribute) == BackgroundOf(b.attribute);
  };
  ForEachRun(screen, row, same, [&](int first, int end) {
    if (BackgroundOf(screen.At(first, row).attribute) == Colour::kBlack)
      return;  // the page is black
    // Columns 3 to 5 on row 2 come as first 3 and end 6, which gives x 20, y 20 and width 30.
    out += "<rect x=\"" + std::to_string((first - 1) * kCellWidth) + "\" y=\"" +
           std::to_string((row - 1) * kCellHeight) + "\" width=\"" +
           std::to_string((end - first) * kCellWidth) + "\" height=\"" +
           std::to_string(kCellHeight) + "\" fill=\"" + Background(screen.At(first, row)) +
           "\"/>\n";
  });
}

// Each glyph sits at its own cell's x, so box lines and columns stay in step whatever the font.
void AppendGlyphs(std::string& out, const ScreenBuffer& screen, int row) {
  // The colour of a blank cell does not show, so blanks join whatever their foreground. They stay
  // apart from visible cells because their runs are dropped below.
  auto same = [](const Cell& a, const Cell& b) {
    return IsBlank(a) == IsBlank(b) &&
           (IsBlank(a) || ForegroundOf(a.attribute) == ForegroundOf(b.attribute));
  };
  ForEachRun(screen, row, same, [&](int first, int end) {
    if (IsBlank(screen.At(first, row))) return;
    std::string xs;
    std::string glyphs;
    for (int column = first; column < end; ++column) {
      if (!xs.empty()) xs += ' ';
      // One x for each glyph: columns 3 to 5 give "20 30 40". An escaped character still counts as
      // one, so the two lists stay in step.
      xs += std::to_string((column - 1) * kCellWidth);
      AppendEscaped(glyphs, Cp437Glyph(screen.At(column, row).glyph));
    }
    out += "<text x=\"" + xs + "\" y=\"" + std::to_string((row - 1) * kCellHeight + kBaseline) +
           "\" fill=\"" + Foreground(screen.At(first, row)) + "\">" + glyphs + "</text>\n";
  });
}

}  // namespace

std::string ScreenPictureSvg(const ScreenBuffer& screen) {
  const std::string width = std::to_string(ScreenBuffer::kColumns * kCellWidth);
  const std::string height = std::to_string(ScreenBuffer::kRows * kCellHeight);
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" +
                    height + "\" viewBox=\"0 0 " + width + " " + height +
                    "\" font-family=\"DejaVu Sans Mono, Consolas, monospace\" font-size=\"" +
                    std::to_string(kFontSize) + "\" xml:space=\"preserve\">\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"" + std::string(kPalette[0]) + "\"/>\n";
  for (int row = 1; row <= ScreenBuffer::kRows; ++row) AppendBackgrounds(out, screen, row);
  // SVG paints later elements over earlier ones. With all backgrounds done first, a glyph that
  // reaches into the next row is not covered by that row's rectangles.
  for (int row = 1; row <= ScreenBuffer::kRows; ++row) AppendGlyphs(out, screen, row);
  return out + "</svg>\n";
}

}  // namespace hord::testing
