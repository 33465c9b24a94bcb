// A form: the labelled fields of one screen, shown all at once and then edited one at a time.
// The key that ends each edit moves between the fields as StepField decides (Up, Down, Enter,
// Tab, Ctrl+Home, Ctrl+End, and Left or Right at the ends of a value); any other ending key
// ends the form and is the screen's to act on.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <variant>

#include "bank/packed_real.h"
#include "console/console.h"
#include "console/field_editor.h"
#include "platform/screen/colour.h"

namespace hord {

// The value a field edits in place. Its type picks the editor: the three kinds of text below,
// then EditInteger, EditLongInt, EditWord and EditReal.
struct TextValue {
  std::string* text;
};
struct PathValue {
  std::string* text;
};
struct CharsValue {
  std::string* chars;
};
using FieldValue =
    std::variant<TextValue, PathValue, CharsValue, int16_t*, int32_t*, uint16_t*, Real6*>;

struct FormField {
  FieldLayout layout;
  FieldValue value;
};

// A screen's own step around the edit of its field `field`; it runs `edit` once and answers
// the key that ended the edit.
using EditStep = std::function<uint8_t(int16_t field, const std::function<uint8_t()>& edit)>;

struct Form {
  std::span<const FormField> fields;  // field 1 first
  Colour colour;
  EditStep around_edit = nullptr;  // none: the plain edit
  // A form of this many edits, each followed by StepField whatever key ended it; 0 for a form
  // that goes on while the ending keys move between the fields.
  int16_t edits = 0;
};

// Shows or edits field `field` (from 1) in the form's colour; answers the ending key
// (`kNoKey` for a show).
uint8_t EditFormField(Console& console, FieldMode mode, const Form& form, int16_t field);
// Every field in show mode.
void ShowForm(Console& console, const Form& form);
// Edits from field `field` on until an ending key does not move to another field (or the
// form's number of edits is done), and answers that key as StepField left it. `field` is left
// at the field the form ended on.
uint8_t RunForm(Console& console, const Form& form, int16_t& field);

}  // namespace hord
