#include "console/field_draw.h"

#include "console/console.h"
#include "dos/line_output.h"

namespace hord {

void DrawFinalValue(Console& console, int16_t x, int16_t y, std::string_view value, int16_t width) {
  console.GotoXY(x, y);
  console.HighVideo();
  console.WriteData(value);
  console.LowVideo();
  size_t w = FieldWidth(width);
  console.WriteStr(RepeatChar('_', static_cast<int>(w > value.size() ? w - value.size() : 0)));
}

}  // namespace hord
