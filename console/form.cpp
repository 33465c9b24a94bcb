/*
 * Draws and edits a form's fields by visiting each value variant, whose type picks the editor, so
 * a new value type needs its own overload in the visitor. Showing and editing both pass through
 * EditFormField, which sets the form's colour before each field. RunForm repeats that for one
 * field at a time and lets StepField rewrite the ending key and move the caller's field number.
 */
#include "console/form.h"

#include "console/key_codes.h"

namespace hord {
namespace {

// Runs the editor of a field's value.
class FieldEditor {
 public:
  FieldEditor(Console& console, FieldMode mode, const FieldLayout& layout)
      : console_(console), mode_(mode), layout_(layout) {}

  uint8_t operator()(TextValue value) const {
    return EditText(console_, mode_, layout_, *value.text);
  }
  uint8_t operator()(PathValue value) const {
    return EditPath(console_, mode_, layout_, *value.text);
  }
  uint8_t operator()(CharsValue value) const {
    return EditChars(console_, mode_, layout_, *value.chars);
  }
  uint8_t operator()(int16_t* value) const { return EditInteger(console_, mode_, layout_, *value); }
  uint8_t operator()(int32_t* value) const { return EditLongInt(console_, mode_, layout_, *value); }
  uint8_t operator()(uint16_t* value) const { return EditWord(console_, mode_, layout_, *value); }
  uint8_t operator()(Real6* value) const { return EditReal(console_, mode_, layout_, *value); }

 private:
  Console& console_;
  FieldMode mode_;
  const FieldLayout& layout_;
};

}  // namespace

uint8_t EditFormField(Console& console, FieldMode mode, const Form& form, int16_t field) {
  const FormField& f = form.fields[static_cast<size_t>(field - 1)];
  console.SetTextColour(form.colour);
  return std::visit(FieldEditor(console, mode, f.layout), f.value);
}

// Drawing can alter the values: a text under kCut is cut to its width, and a path is put in
// capitals.
void ShowForm(Console& console, const Form& form) {
  for (int16_t field = 1; field <= static_cast<int16_t>(form.fields.size()); ++field) {
    EditFormField(console, FieldMode::kShow, form, field);
  }
}

uint8_t RunForm(Console& console, const Form& form, int16_t& field) {
  const std::function<uint8_t()> edit = [&] {
    return EditFormField(console, FieldMode::kEdit, form, field);
  };
  uint8_t key = kNoKey;
  for (int16_t done = 1;; ++done) {
    key = form.around_edit ? form.around_edit(field, edit) : edit();
    StepField(FieldMode::kEdit, field, static_cast<int16_t>(form.fields.size()), key);
    // The test comes after StepField, which has turned Enter or Tab into Down, so those keys go on
    // too. With edits at 3, the form ends after the third edit even when Esc ended the first.
    const bool more = form.edits > 0 ? done < form.edits : key == kKeyUp || key == kKeyDown;
    if (!more) return key;
  }
}

}  // namespace hord
