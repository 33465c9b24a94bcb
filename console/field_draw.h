// Drawing shared by the field editors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace hord {

// A field's width as a count of columns (a width below 0 counts as 0).
inline size_t FieldWidth(int16_t width) { return width > 0 ? static_cast<size_t>(width) : 0; }

// How a field looks once its edit is over: the value bright from column `x` of row `y`, the
// unused columns "_" dim; the attribute is left dim.
void DrawFinalValue(Console& console, int16_t x, int16_t y, std::string_view value, int16_t width);

}  // namespace hord
