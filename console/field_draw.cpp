/*
 * Redraws a field's value in its finished form, leaving the label as it stands.
 */
#include "console/field_draw.h"

#include "console/console.h"
#include "dos/line_output.h"

namespace hord {

void DrawFinalValue(Console& console, const FieldLayout& field, std::string_view value) {
  console.GotoXY(static_cast<int>(field.x + field.label.size()), field.y);
  console.HighVideo();
  console.WriteData(value);
  console.LowVideo();
  size_t w = FieldWidth(field.width);
  // Compared first, as the unsigned difference would wrap for a value longer than the field.
  console.WriteStr(RepeatChar('_', static_cast<int>(w > value.size() ? w - value.size() : 0)));
}

}  // namespace hord
