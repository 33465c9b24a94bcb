#include "console/field_editor.h"

#include "console/char_sets.h"
#include "console/console.h"
#include "console/field_draw.h"
#include "console/key_codes.h"
#include "dos/line_output.h"
#include "dos/strings.h"

namespace hord {
namespace {

constexpr uint8_t kEditGoesOn = 48;
constexpr char kShade = '\xB0';

bool EndsTheEdit(uint8_t key) {
  switch (key) {
    case kKeyEnter:
    case kKeyEsc:
    case kKeyUp:
    case kKeyDown:
    case kKeyPgUp:
    case kKeyPgDn:
    case kKeyCtrlPgUp:
    case kKeyCtrlPgDn:
    case kKeyCtrlHome:
    case kKeyCtrlEnd:
    case kKeyAltI:
    case kKeyAltD:
      return true;
    default:
      return IsFunctionKey(key);
  }
}

std::string ThreeDigits(uint8_t code) {
  std::string digits = std::to_string(code);
  return std::string(3 - digits.size(), ' ') + digits;
}

// The editing loop of a field whose value starts at column `x`.
void EditKeys(Console& console, int16_t x, int16_t y, std::string& value, size_t width,
              uint8_t& last_key, bool upper_case, std::string_view allowed) {
  size_t pos = 0;
  last_key = kEditGoesOn;
  while (last_key == kEditGoesOn) {
    console.GotoXY(x + static_cast<int>(pos), y);
    uint8_t key = console.GetKey();
    switch (key) {
      case kKeyHome:
        pos = 0;
        break;
      case kKeyEnd:
        pos = value.size();
        break;
      case kKeyLeft:
        if (pos > 0) {
          --pos;
        } else {
          last_key = kKeyUp;
        }
        break;
      case kKeyRight:
        if (pos < value.size()) {
          ++pos;
        } else {
          last_key = kKeyDown;
        }
        break;
      case kKeyDel:
        if (pos < value.size()) {
          value.erase(pos, 1);
          console.WriteData(value.substr(pos));
          console.WriteStr(std::string_view(&kShade, 1));
        }
        break;
      case kKeyIns:
        if (pos < value.size()) {
          if (value.size() >= width) {
            console.Beep();  // the value fills the field: nothing may drop off its end
          } else {
            value.insert(pos, 1, ' ');
            console.WriteData(value.substr(pos));
          }
        }
        break;
      case kKeyBackspace:
        if (pos > 0) {
          value.erase(--pos, 1);
          console.GotoXY(x + static_cast<int>(pos), y);
          console.WriteData(value.substr(pos));
          console.WriteStr(std::string_view(&kShade, 1));
        } else {
          console.Beep();
        }
        break;
      default:
        if (EndsTheEdit(key)) {
          last_key = key;
          break;
        }
        if (upper_case && key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
        if (allowed.find(static_cast<char>(key)) == std::string_view::npos) {
          console.GotoXY(1, 1);
          console.WriteStr("ch=" + ThreeDigits(key));
          console.Beep();
        } else if (pos < width) {
          if (pos < value.size()) {
            value[pos] = static_cast<char>(key);
          } else {
            value += static_cast<char>(key);
          }
          console.WriteStr(std::string(1, static_cast<char>(key)));
          ++pos;
        } else {
          console.Beep();
        }
    }
  }
}

void EditTextField(Console& console, FieldMode mode, int16_t x, int16_t y, std::string_view label,
                   std::string& value, int16_t width, uint8_t& last_key, bool upper_case,
                   std::string_view allowed, LongValue long_value) {
  if (long_value == LongValue::kCut || value.size() <= FieldWidth(width)) {
    EditField(console, mode, x, y, label, value, width, last_key, upper_case, allowed);
    return;
  }
  std::string shown = value.substr(0, FieldWidth(width));
  if (upper_case) UpperCase(shown);
  std::string edited = shown;
  EditField(console, mode, x, y, label, edited, width, last_key, upper_case, allowed);
  if (edited != shown) value = edited;
}

}  // namespace

void EditField(Console& console, FieldMode mode, int16_t x, int16_t y, std::string_view label,
               std::string& value, int16_t width, uint8_t& last_key, bool upper_case,
               std::string_view allowed) {
  const size_t w = FieldWidth(width);
  if (value.size() > w) value.resize(w);
  if (upper_case) UpperCase(value);
  console.LowVideo();
  console.GotoXY(x, y);
  console.WriteStr(label);
  console.HighVideo();
  console.WriteData(value);
  if (mode == FieldMode::kShow) console.LowVideo();
  console.WriteStr(
      RepeatChar(mode == FieldMode::kShow ? '_' : kShade, static_cast<int>(w - value.size())) +
      " ");
  console.HighVideo();
  if (mode == FieldMode::kShow) return;
  const int16_t value_x = static_cast<int16_t>(x + label.size());
  EditKeys(console, value_x, y, value, w, last_key, upper_case, allowed);
  DrawFinalValue(console, value_x, y, value, width);
}

void EditText(Console& console, FieldMode mode, int16_t x, int16_t y, std::string_view label,
              std::string& value, int16_t width, uint8_t& last_key, LongValue long_value) {
  EditTextField(console, mode, x, y, label, value, width, last_key, false, PrintableSet(),
                long_value);
}

void EditPath(Console& console, FieldMode mode, int16_t x, int16_t y, std::string_view label,
              std::string& value, int16_t width, uint8_t& last_key, LongValue long_value) {
  EditTextField(console, mode, x, y, label, value, width, last_key, true, FileNameSet(),
                long_value);
}

void EditChars(Console& console, FieldMode mode, int16_t x, int16_t y, std::string_view label,
               std::string& chars, int16_t width, uint8_t& last_key) {
  std::string text = PadRight(chars, width);
  TrimRight(text);
  EditField(console, mode, x, y, label, text, width, last_key, false, PrintableSet());
  chars = PadRight(text, width);
}

void StepField(FieldMode mode, int16_t& field, int16_t count, uint8_t& last_key) {
  if (mode == FieldMode::kShow) return;
  switch (last_key) {
    case kKeyTab:
    case kKeyEnter:
    case kKeyDown:
      field = field >= count ? 1 : static_cast<int16_t>(field + 1);
      last_key = kKeyDown;
      break;
    case kKeyUp:
      field = field <= 1 ? count : static_cast<int16_t>(field - 1);
      break;
    case kKeyCtrlHome:
      field = 1;
      last_key = kKeyDown;
      break;
    case kKeyCtrlEnd:
      field = count;
      last_key = kKeyUp;
      break;
    default:
      break;
  }
}

}  // namespace hord
