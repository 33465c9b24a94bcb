#include "maint/frame.h"

#include <string>

#include "console/console.h"
#include "dos/line_output.h"
#include "dos/timing.h"

namespace hord {
namespace {

constexpr char kVertical[] = "\xB3";

// A corner, 78 horizontal lines and the other corner.
std::string BoxLine(char left, char right) { return left + RepeatChar('\xC4', 78) + right; }

void DrawBox(int top_row) {
  GotoXY(1, top_row);
  WriteStr(BoxLine('\xDA', '\xBF'));
  GotoXY(1, top_row + 1);
  WriteStr(kVertical);
  GotoXY(80, top_row + 1);
  WriteStr(kVertical);
  GotoXY(1, top_row + 2);
  WriteStr(BoxLine('\xC0', '\xD9'));
}

}  // namespace

void DrawFrame() {
  ClearScreen();
  SetTextColour(Colour::kLightBlue);
  DrawBox(1);
  DrawBox(22);
  GotoXY(3, 2);
  SetTextColour(Colour::kLightMagenta);
  WriteStr("Ver 1.2 ");
  GotoXY(71, 2);
  WriteStr(TodayMDY());
}

}  // namespace hord
