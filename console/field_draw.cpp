#include "console/field_draw.h"

#include "console/console.h"
#include "dos/line_output.h"

namespace hord {

void DrawFinalValue(int16_t x, int16_t y, std::string_view value, int16_t width) {
  GotoXY(x, y);
  HighVideo();
  WriteData(value);
  LowVideo();
  size_t w = FieldWidth(width);
  WriteStr(RepeatChar('_', static_cast<int>(w > value.size() ? w - value.size() : 0)));
}

}  // namespace hord
