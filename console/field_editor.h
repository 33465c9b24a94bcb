// The one-line field editors every form of HordSM draws and edits its fields with.
//
// A field is a dim label at (x, y) followed by a bright value of `width` columns. In show mode
// the field is only drawn, the unused columns filled with "_". In edit mode the unused columns
// show the light shade while the operator edits; typing overwrites (there is no insert mode),
// and the edit ends on one of the keys below, whose code is left in `last_key`:
//   Enter, Esc, F1-F10, Up, Down, PgUp, PgDn, Ctrl+PgUp, Ctrl+PgDn, Ctrl+Home, Ctrl+End,
//   Alt+I, Alt+D; Left at the first column ends as Up, Right past the value's end as Down.
// Home, End, Left, Right, Del, Ins (a space; refused with a beep when the value fills the
// field) and Backspace edit. A character outside the field's set leaves "ch=" and its code at
// the top-left corner of the screen, with a beep. While the edit runs `last_key` holds 48.
//
// A screen draws all its fields in show mode, then edits them one by one while StepField
// keeps `last_key` at Up or Down, and acts on any other ending key itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bank/packed_real.h"
#include "console/console.h"

namespace hord {

enum class FieldMode : uint8_t { kShow = 0, kEdit = 1 };

// What a text field does with a value longer than its width. kCut cuts the caller's string to
// the width (in show mode too). kKeep shows and edits the value cut to the width but stores the
// edited text only when the operator changed it, so a long file name survives being looked at.
enum class LongValue : uint8_t { kCut, kKeep };

// The core editor: edits `value` in place with the characters of `allowed`, a-z upper-cased
// first when `upper_case`.
void EditField(Console& console, FieldMode mode, int16_t x, int16_t y, std::string_view label,
               std::string& value, int16_t width, uint8_t& last_key, bool upper_case,
               std::string_view allowed);

// Printable text.
void EditText(Console& console, FieldMode mode, int16_t x, int16_t y, std::string_view label,
              std::string& value, int16_t width, uint8_t& last_key,
              LongValue long_value = LongValue::kCut);
// A DOS file name: file-name characters, upper-cased (in show mode too).
void EditPath(Console& console, FieldMode mode, int16_t x, int16_t y, std::string_view label,
              std::string& value, int16_t width, uint8_t& last_key,
              LongValue long_value = LongValue::kCut);
// A fixed field of `width` characters, space-padded (a date of a record, for instance): edited
// without its trailing spaces, given back padded to exactly `width` (at most 80).
void EditChars(Console& console, FieldMode mode, int16_t x, int16_t y, std::string_view label,
               std::string& chars, int16_t width, uint8_t& last_key);

// Numbers. The field shows the value as plain decimal text (a real with `decimals` places). A
// text the operator leaves unchanged stores nothing and is never refused, so a stored value
// outside the bounds does not trap the field. A changed text that is no number, or lies outside
// [minimum, maximum], beeps and is edited again from the old value; F1-F10 leave at once, the
// old value kept and shown again.
void EditInteger(Console& console, FieldMode mode, int16_t x, int16_t y, std::string_view label,
                 int16_t& value, int16_t width, int16_t minimum, int16_t maximum,
                 uint8_t& last_key);
void EditLongInt(Console& console, FieldMode mode, int16_t x, int16_t y, std::string_view label,
                 int32_t& value, int16_t width, int32_t minimum, int32_t maximum,
                 uint8_t& last_key);
void EditWord(Console& console, FieldMode mode, int16_t x, int16_t y, std::string_view label,
              uint16_t& value, int16_t width, uint16_t minimum, uint16_t maximum,
              uint8_t& last_key);
void EditReal(Console& console, FieldMode mode, int16_t x, int16_t y, std::string_view label,
              Real6& value, int16_t width, int16_t decimals, uint8_t& last_key);

// Turns the key that ended field `field` of `count` into the next field to edit: Tab, Enter and
// Down go to the next (after the last, the first) with `last_key` Down; Up to the previous
// (before the first, the last); Ctrl+Home to the first with Down; Ctrl+End to the last with Up.
// Any other key, and show mode, change nothing.
void StepField(FieldMode mode, int16_t& field, int16_t count, uint8_t& last_key);

}  // namespace hord
