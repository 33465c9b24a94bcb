// Drawing shared by the field editors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/field_editor.h"

namespace hord {

// A field's width as a count of columns (a width below 0 counts as 0).
inline size_t FieldWidth(int16_t width) { return width > 0 ? static_cast<size_t>(width) : 0; }

// How a field looks once its edit is over: the value bright after the label, the unused
// columns "_" dim; the attribute is left dim.
void DrawFinalValue(Console& console, const FieldLayout& field, std::string_view value);

}  // namespace hord
