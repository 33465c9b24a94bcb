#include "console/field_draw.h"

#include "console/console.h"
#include "dos/line_output.h"

namespace hord {

void DrawFinalValue(const FieldSpec& field, std::string_view value) {
  GotoXY(static_cast<int>(field.x + field.label.size()), field.y);
  HighVideo();
  WriteData(value);
  LowVideo();
  size_t w = FieldWidth(field.width);
  WriteStr(RepeatChar('_', static_cast<int>(w > value.size() ? w - value.size() : 0)));
}

}  // namespace hord
