/*
 * Paints the two boxes in light blue with code page 437 line characters on a cleared screen, then
 * sets the version label and the date into the upper one.
 */
#include "maint/frame.h"

#include <string>

#include "console/console.h"
#include "dos/line_output.h"
#include "dos/timing.h"
#include "maint/banner.h"

namespace hord {
namespace {

constexpr char kVertical[] = "\xB3";

// A corner, 78 horizontal lines and the other corner.
std::string BoxLine(char left, char right) { return left + RepeatChar('\xC4', 78) + right; }

// Only the two borders are written on the middle row, so whatever stands in columns 2 to 79 stays
// as it was.
void DrawBox(Console& console, int top_row) {
  console.GotoXY(1, top_row);
  console.WriteStr(BoxLine('\xDA', '\xBF'));
  console.GotoXY(1, top_row + 1);
  console.WriteStr(kVertical);
  console.GotoXY(80, top_row + 1);
  console.WriteStr(kVertical);
  console.GotoXY(1, top_row + 2);
  console.WriteStr(BoxLine('\xC0', '\xD9'));
}

}  // namespace

void DrawFrame(Console& console) {
  console.ClearScreen();
  console.SetTextColour(Colour::kLightBlue);
  DrawBox(console, 1);
  DrawBox(console, 22);
  console.GotoXY(3, 2);
  console.SetTextColour(Colour::kLightMagenta);
  console.WriteStr(std::string(kScreenVersion) + " ");
  console.GotoXY(71, 2);
  console.WriteStr(TodayMDY(console.host().clock()));
}

}  // namespace hord
