// The typed editors: a number shown as text, edited with EditField and read back.
#include <optional>
#include <string>
#include <type_traits>

#include "console/char_sets.h"
#include "console/field_draw.h"
#include "console/field_editor.h"
#include "console/key_codes.h"
#include "console/number_syntax.h"
#include "dos/line_output.h"

namespace hord {
namespace {

template <typename Number>
constexpr bool kIsReal = std::is_same_v<Number, Real6>;

template <typename Number>
constexpr CharRule RuleFor() {
  if constexpr (kIsReal<Number>) {
    return {kRealSet, true};
  } else if constexpr (std::is_signed_v<Number>) {
    return {kSignedDigitSet};
  } else {
    return {kDigitSet};
  }
}

template <typename Number>
std::string TextOf(const Number& value, const FieldLayout& field) {
  if constexpr (kIsReal<Number>) {
    return RealToText(value, 0, field.decimals);
  } else {
    return std::to_string(value);
  }
}

// The number of a text, or nothing when the text is bad: no number, or a whole number outside
// the field's bounds (compared as typed, before it is narrowed).
template <typename Number>
std::optional<Number> NumberOf(const std::string& text, const FieldLayout& field) {
  if constexpr (kIsReal<Number>) {
    std::optional<double> number = ParseRealNumber(text);
    if (!number) return std::nullopt;
    return Real6FromDouble(*number);
  } else {
    std::optional<int64_t> number = ParseWholeNumber(text);
    if (!number || *number < field.minimum || *number > field.maximum) return std::nullopt;
    return static_cast<Number>(*number);
  }
}

// Edits the text of a number until it is unchanged, a valid number, or left with F1-F10.
template <typename Number>
uint8_t EditNumber(Console& console, FieldMode mode, const FieldLayout& field, Number& value) {
  const std::string text_of_value = TextOf(value, field);
  const std::string shown = text_of_value.substr(0, FieldWidth(field.width));
  for (;;) {
    std::string text = text_of_value;
    const uint8_t key = EditField(console, mode, field, RuleFor<Number>(), text);
    if (mode == FieldMode::kShow || text == shown) return key;
    if (std::optional<Number> number = NumberOf<Number>(text, field)) {
      value = *number;
      return key;
    }
    console.Beep();
    if (IsFunctionKey(key)) {
      DrawFinalValue(console, field, shown);
      return key;
    }
  }
}

}  // namespace

uint8_t EditInteger(Console& console, FieldMode mode, const FieldLayout& field, int16_t& value) {
  return EditNumber(console, mode, field, value);
}

uint8_t EditLongInt(Console& console, FieldMode mode, const FieldLayout& field, int32_t& value) {
  return EditNumber(console, mode, field, value);
}

uint8_t EditWord(Console& console, FieldMode mode, const FieldLayout& field, uint16_t& value) {
  return EditNumber(console, mode, field, value);
}

uint8_t EditReal(Console& console, FieldMode mode, const FieldLayout& field, Real6& value) {
  return EditNumber(console, mode, field, value);
}

}  // namespace hord
