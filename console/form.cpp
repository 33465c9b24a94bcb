#include "console/form.h"

#include "console/console.h"
#include "console/key_codes.h"

namespace hord {
namespace {

// Runs the editor of a field's value with LastKey as its key result.
class FieldEditor {
 public:
  FieldEditor(FieldMode mode, const FieldSpec& spec) : mode_(mode), spec_(spec) {}

  void operator()(TextValue value) const { EditText(mode_, spec_, *value.text, LastKey); }
  void operator()(PathValue value) const { EditPath(mode_, spec_, *value.text, LastKey); }
  void operator()(CharsValue value) const { EditChars(mode_, spec_, *value.chars, LastKey); }
  void operator()(int16_t* value) const { EditInteger(mode_, spec_, *value, LastKey); }
  void operator()(int32_t* value) const { EditLongInt(mode_, spec_, *value, LastKey); }
  void operator()(uint16_t* value) const { EditWord(mode_, spec_, *value, LastKey); }
  void operator()(Real6* value) const { EditReal(mode_, spec_, *value, LastKey); }

 private:
  FieldMode mode_;
  const FieldSpec& spec_;
};

}  // namespace

void EditFormField(FieldMode mode, const Form& form, int16_t field) {
  const FormField& f = form.fields[static_cast<size_t>(field - 1)];
  SetTextColour(form.colour);
  std::visit(FieldEditor(mode, f.spec), f.value);
}

void ShowForm(const Form& form) {
  for (int16_t field = 1; field <= static_cast<int16_t>(form.fields.size()); ++field) {
    EditFormField(FieldMode::kShow, form, field);
  }
}

uint8_t RunForm(const Form& form, int16_t& field) {
  const auto edit = [&] { EditFormField(FieldMode::kEdit, form, field); };
  do {
    if (form.around_edit) {
      form.around_edit(field, edit);
    } else {
      edit();
    }
    StepField(FieldMode::kEdit, field, static_cast<int16_t>(form.fields.size()), LastKey);
  } while (LastKey == kKeyUp || LastKey == kKeyDown);
  return LastKey;
}

}  // namespace hord
