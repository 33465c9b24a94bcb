// The one-line field editors every form of HordSM draws and edits its fields with.
//
// A field is a dim label at (x, y) followed by a bright value of `width` columns. In show mode
// the field is only drawn, the unused columns filled with "_". In edit mode the unused columns
// show the light shade while the operator edits; typing overwrites (there is no insert mode),
// and the edit ends on one of the keys below, whose code the editor answers:
//   Enter, Esc, F1-F10, Up, Down, PgUp, PgDn, Ctrl+PgUp, Ctrl+PgDn, Ctrl+Home, Ctrl+End,
//   Alt+I, Alt+D; Left at the first column ends as Up, Right past the value's end as Down.
// Home, End, Left, Right, Del, Ins (a space; refused with a beep when the value fills the
// field) and Backspace edit. A typed character above 127 is always a character, never the
// extended key of the same code (Ñ is not Alt+I). A character outside the field's set leaves
// "ch=" and its code at the top-left corner of the screen, with a beep. A show answers `kNoKey`.
//
// A screen draws all its fields in show mode, then edits them one by one while StepField
// turns the ending key into Up or Down, and acts on any other ending key itself (see form.h).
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

// Where a field stands and what it takes: the label from column `x` of row `y`, the value in
// the `width` columns after it. The rest concerns some editors only.
struct FieldLayout {
  int16_t x = 0;
  int16_t y = 0;
  std::string_view label;
  int16_t width = 0;
  int32_t minimum = 0;  // whole numbers: the bounds, both allowed
  int32_t maximum = 0;
  int16_t decimals = 0;                    // reals: the places shown
  LongValue long_value = LongValue::kCut;  // text and file names
};

// The characters a field takes, and whether a-z become capitals (as typed, and on entry).
struct CharRule {
  std::string_view allowed;
  bool upper_case = false;
};

// The core editor: edits `value` in place.
uint8_t EditField(Console& console, FieldMode mode, const FieldLayout& field, const CharRule& rule,
                  std::string& value);

// Printable text: every character of code page 437 from 32 to 254.
uint8_t EditText(Console& console, FieldMode mode, const FieldLayout& field, std::string& value);
// A DOS file name: file-name characters, upper-cased (in show mode too).
uint8_t EditPath(Console& console, FieldMode mode, const FieldLayout& field, std::string& value);
// A fixed field of `width` characters, space-padded (a date of a record, for instance): edited
// without its trailing spaces, given back padded to exactly `width` (at most 80). Other bytes
// at its end, control bytes included, are part of the value.
uint8_t EditChars(Console& console, FieldMode mode, const FieldLayout& field, std::string& chars);

// Numbers. The field shows the value as plain decimal text (a real with `decimals` places). A
// text the operator leaves unchanged stores nothing and is never refused, so a stored value
// outside the bounds does not trap the field. A changed text that is no number, or lies outside
// [minimum, maximum], beeps and is edited again from the old value; F1-F10 leave at once, the
// old value kept and shown again. Reals have no bounds.
uint8_t EditInteger(Console& console, FieldMode mode, const FieldLayout& field, int16_t& value);
uint8_t EditLongInt(Console& console, FieldMode mode, const FieldLayout& field, int32_t& value);
uint8_t EditWord(Console& console, FieldMode mode, const FieldLayout& field, uint16_t& value);
uint8_t EditReal(Console& console, FieldMode mode, const FieldLayout& field, Real6& value);

// Turns the key that ended field `field` of `count` into the next field to edit: Tab, Enter and
// Down go to the next (after the last, the first) with `key` made Down; Up to the previous
// (before the first, the last); Ctrl+Home to the first with Down; Ctrl+End to the last with Up.
// Any other key, and show mode, change nothing.
void StepField(FieldMode mode, int16_t& field, int16_t count, uint8_t& key);

}  // namespace hord
