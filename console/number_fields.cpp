// The typed editors: a number shown as text, edited with EditField and read back.
#include <optional>
#include <string>

#include "console/char_sets.h"
#include "console/field_draw.h"
#include "console/field_editor.h"
#include "console/key_codes.h"
#include "console/number_syntax.h"
#include "dos/line_output.h"

namespace hord {
namespace {

// Edits the text of a number until it is unchanged, a valid number, or left with F1-F10.
// `read` gives the number of a text, or nothing when the text is bad.
template <typename Number, typename Read>
void EditNumber(Console& console, FieldMode mode, int16_t x, int16_t y, std::string_view label,
                Number& value, const std::string& text_of_value, int16_t width, uint8_t& last_key,
                bool upper_case, std::string_view allowed, Read read) {
  const std::string shown = text_of_value.substr(0, FieldWidth(width));
  for (;;) {
    std::string text = text_of_value;
    EditField(console, mode, x, y, label, text, width, last_key, upper_case, allowed);
    if (mode == FieldMode::kShow || text == shown) return;
    if (std::optional<Number> number = read(text)) {
      value = *number;
      return;
    }
    console.Beep();
    if (IsFunctionKey(last_key)) {
      DrawFinalValue(console, static_cast<int16_t>(x + label.size()), y, shown, width);
      return;
    }
  }
}

template <typename Whole>
void EditWhole(Console& console, FieldMode mode, int16_t x, int16_t y, std::string_view label,
               Whole& value, int16_t width, Whole minimum, Whole maximum, uint8_t& last_key,
               std::string_view allowed) {
  EditNumber(console, mode, x, y, label, value, std::to_string(value), width, last_key, false,
             allowed, [&](const std::string& text) -> std::optional<Whole> {
               std::optional<int64_t> number = ParseWholeNumber(text);
               if (!number || *number < minimum || *number > maximum) return std::nullopt;
               return static_cast<Whole>(*number);
             });
}

}  // namespace

void EditInteger(Console& console, FieldMode mode, int16_t x, int16_t y, std::string_view label,
                 int16_t& value, int16_t width, int16_t minimum, int16_t maximum,
                 uint8_t& last_key) {
  EditWhole(console, mode, x, y, label, value, width, minimum, maximum, last_key, kSignedDigitSet);
}

void EditLongInt(Console& console, FieldMode mode, int16_t x, int16_t y, std::string_view label,
                 int32_t& value, int16_t width, int32_t minimum, int32_t maximum,
                 uint8_t& last_key) {
  EditWhole(console, mode, x, y, label, value, width, minimum, maximum, last_key, kSignedDigitSet);
}

void EditWord(Console& console, FieldMode mode, int16_t x, int16_t y, std::string_view label,
              uint16_t& value, int16_t width, uint16_t minimum, uint16_t maximum,
              uint8_t& last_key) {
  EditWhole(console, mode, x, y, label, value, width, minimum, maximum, last_key, kDigitSet);
}

void EditReal(Console& console, FieldMode mode, int16_t x, int16_t y, std::string_view label,
              Real6& value, int16_t width, int16_t decimals, uint8_t& last_key) {
  EditNumber(console, mode, x, y, label, value, RealToText(value, 0, decimals), width, last_key,
             true, kRealSet, [](const std::string& text) -> std::optional<Real6> {
               std::optional<double> number = ParseRealNumber(text);
               if (!number) return std::nullopt;
               return Real6FromDouble(*number);
             });
}

}  // namespace hord
