#include "console/form.h"

#include "console/key_codes.h"

namespace hord {
namespace {

// Runs the editor of a field's value.
class FieldEditor {
 public:
  FieldEditor(Console& console, FieldMode mode, const FieldLayout& layout)
      : console_(console), mode_(mode), layout_(layout) {}

  void operator()(TextValue value) const { EditText(console_, mode_, layout_, *value.text); }
  void operator()(PathValue value) const { EditPath(console_, mode_, layout_, *value.text); }
  void operator()(CharsValue value) const { EditChars(console_, mode_, layout_, *value.chars); }
  void operator()(int16_t* value) const { EditInteger(console_, mode_, layout_, *value); }
  void operator()(int32_t* value) const { EditLongInt(console_, mode_, layout_, *value); }
  void operator()(uint16_t* value) const { EditWord(console_, mode_, layout_, *value); }
  void operator()(Real6* value) const { EditReal(console_, mode_, layout_, *value); }

 private:
  Console& console_;
  FieldMode mode_;
  const FieldLayout& layout_;
};

}  // namespace

void EditFormField(Console& console, FieldMode mode, const Form& form, int16_t field) {
  const FormField& f = form.fields[static_cast<size_t>(field - 1)];
  console.SetTextColour(form.colour);
  std::visit(FieldEditor(console, mode, f.layout), f.value);
}

void ShowForm(Console& console, const Form& form) {
  for (int16_t field = 1; field <= static_cast<int16_t>(form.fields.size()); ++field) {
    EditFormField(console, FieldMode::kShow, form, field);
  }
}

uint8_t RunForm(Console& console, const Form& form, int16_t& field) {
  const auto edit = [&] { EditFormField(console, FieldMode::kEdit, form, field); };
  uint8_t& last_key = console.last_key;
  do {
    if (form.around_edit) {
      form.around_edit(field, edit);
    } else {
      edit();
    }
    StepField(FieldMode::kEdit, field, static_cast<int16_t>(form.fields.size()), last_key);
  } while (last_key == kKeyUp || last_key == kKeyDown);
  return last_key;
}

}  // namespace hord
