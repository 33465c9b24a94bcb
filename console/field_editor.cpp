/*
 * Edits one text field at a time on the console. EditText and EditPath choose the character rule
 * and go through EditTextField, which protects values too long for the field; EditChars takes off
 * and restores padding around the same EditField. EditField draws the field, lets KeyLoop change
 * the string until a key ends the edit, redraws the result and returns that key. StepField can
 * turn the key into the next field number.
 */
#include "console/field_editor.h"

#include "console/char_sets.h"
#include "console/console.h"
#include "console/field_draw.h"
#include "console/key_codes.h"
#include "dos/line_output.h"
#include "dos/strings.h"

namespace hord {
namespace {

// Must differ from every code that can end an edit, or Run would read on.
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

// The editing of one field's value, the cursor `pos` characters into it.
class KeyLoop {
 public:
  KeyLoop(Console& console, const FieldLayout& field, const CharRule& rule, std::string& value)
      : console_(console),
        x_(static_cast<int>(field.x + field.label.size())),
        y_(field.y),
        width_(FieldWidth(field.width)),
        rule_(rule),
        value_(value) {}

  // Reads keys until one ends the edit; answers its code, or Up or Down for Left and Right
  // at the ends of the value.
  uint8_t Run() {
    uint8_t ending = kEditGoesOn;
    while (ending == kEditGoesOn) {
      // Set again for every key, since redraws and the refused-key message leave the cursor
      // elsewhere.
      console_.GotoXY(x_ + static_cast<int>(pos_), y_);
      const KeyStroke stroke = console_.GetKeyStroke();
      const uint8_t key = KeyCodeOf(stroke);
      // Tested first because an extended key can have the same code as a typed character, which
      // would otherwise end the edit or move the cursor.
      if (IsHighCharacter(stroke)) {
        Type(key);
      } else if (EndsTheEdit(key)) {
        ending = key;
      } else if (!Move(key, ending) && !Change(key)) {
        Type(key);
      }
    }
    return ending;
  }

 private:
  // Home, End, Left and Right; false for any other key. Left and Right past the value's
  // ends set `ending`.
  bool Move(uint8_t key, uint8_t& ending) {
    switch (key) {
      case kKeyHome:
        pos_ = 0;
        return true;
      case kKeyEnd:
        pos_ = value_.size();
        return true;
      case kKeyLeft:
        if (pos_ > 0) {
          --pos_;
        } else {
          ending = kKeyUp;
        }
        return true;
      case kKeyRight:
        if (pos_ < value_.size()) {
          ++pos_;
        } else {
          ending = kKeyDown;
        }
        return true;
      default:
        return false;
    }
  }

  // Del, Ins and Backspace; false for any other key.
  bool Change(uint8_t key) {
    switch (key) {
      case kKeyDel:
        if (pos_ < value_.size()) {
          value_.erase(pos_, 1);
          // With ABCD and the cursor on B, this writes CD and then a shade over the old D.
          RedrawFromCursor(true);
        }
        return true;
      case kKeyIns:
        if (pos_ < value_.size()) {
          if (value_.size() >= width_) {
            console_.Beep();  // the value fills the field: nothing may drop off its end
          } else {
            value_.insert(pos_, 1, ' ');
            RedrawFromCursor(false);
          }
        }
        return true;
      case kKeyBackspace:
        if (pos_ > 0) {
          value_.erase(--pos_, 1);
          // The redraw starts at the console's cursor, so that must step back along with pos_.
          console_.GotoXY(x_ + static_cast<int>(pos_), y_);
          RedrawFromCursor(true);
        } else {
          console_.Beep();
        }
        return true;
      default:
        return false;
    }
  }

  void RedrawFromCursor(bool shade_after) {
    console_.WriteData(value_.substr(pos_));
    if (shade_after) console_.WriteStr(std::string_view(&kShade, 1));
  }

  // A typed character overwrites the one under the cursor, or is appended at the end.
  void Type(uint8_t key) {
    // Done before the set is searched, because the file name set holds no small letters.
    if (rule_.upper_case && key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
    if (rule_.allowed.find(static_cast<char>(key)) == std::string_view::npos) {
      console_.GotoXY(1, 1);
      console_.WriteStr("ch=" + ThreeDigits(key));
      console_.Beep();
    } else if (pos_ < width_) {
      // A full field still takes overwrites: at width 3, the C of ABC can be replaced, and the
      // next character typed beeps.
      if (pos_ < value_.size()) {
        value_[pos_] = static_cast<char>(key);
      } else {
        value_ += static_cast<char>(key);
      }
      console_.WriteStr(std::string(1, static_cast<char>(key)));
      ++pos_;
    } else {
      console_.Beep();
    }
  }

  Console& console_;
  const int x_;
  const int y_;
  const size_t width_;
  const CharRule& rule_;
  std::string& value_;
  size_t pos_ = 0;
};

// Unless the value may be cut or already fits, edits a copy of its visible part and stores that
// only if it changed. At width 5, ABCDEFG stays whole after Enter alone, but typing X over A
// leaves XBCDE.
uint8_t EditTextField(Console& console, FieldMode mode, const FieldLayout& field,
                      const CharRule& rule, std::string& value) {
  if (field.long_value == LongValue::kCut || value.size() <= FieldWidth(field.width)) {
    return EditField(console, mode, field, rule, value);
  }
  std::string shown = value.substr(0, FieldWidth(field.width));
  // Matches what EditField does to the copy, so that upper-casing alone does not count as a
  // change.
  if (rule.upper_case) UpperCase(shown);
  std::string edited = shown;
  const uint8_t key = EditField(console, mode, field, rule, edited);
  if (edited != shown) value = edited;
  return key;
}

}  // namespace

// The value is cut and upper-cased in place even when only shown. A shown field leaves bright text
// on and returns kNoKey; an edited one ends dim.
uint8_t EditField(Console& console, FieldMode mode, const FieldLayout& field, const CharRule& rule,
                  std::string& value) {
  const size_t w = FieldWidth(field.width);
  if (value.size() > w) value.resize(w);
  if (rule.upper_case) UpperCase(value);
  console.LowVideo();
  console.GotoXY(field.x, field.y);
  console.WriteStr(field.label);
  console.HighVideo();
  console.WriteData(value);
  if (mode == FieldMode::kShow) console.LowVideo();
  console.WriteStr(
      RepeatChar(mode == FieldMode::kShow ? '_' : kShade, static_cast<int>(w - value.size())) +
      " ");
  console.HighVideo();
  if (mode == FieldMode::kShow) return kNoKey;
  const uint8_t key = KeyLoop(console, field, rule, value).Run();
  DrawFinalValue(console, field, value);
  return key;
}

uint8_t EditText(Console& console, FieldMode mode, const FieldLayout& field, std::string& value) {
  return EditTextField(console, mode, field, {PrintableSet()}, value);
}

uint8_t EditPath(Console& console, FieldMode mode, const FieldLayout& field, std::string& value) {
  return EditTextField(console, mode, field, {FileNameSet(), true}, value);
}

// Trailing spaces count as padding, so End goes just past the last character that is not a space:
// at width 5, AB and three spaces is edited as AB, then padded again.
uint8_t EditChars(Console& console, FieldMode mode, const FieldLayout& field, std::string& chars) {
  std::string text = PadRight(chars, field.width);
  text.erase(text.find_last_not_of(' ') + 1);  // npos + 1 is 0: all spaces
  const uint8_t key = EditField(console, mode, field, {PrintableSet()}, text);
  chars = PadRight(text, field.width);
  return key;
}

// Field numbers run from 1 to count and wrap: Down from the last gives 1, Up from 1 gives count.
// For the keys handled here, key comes back as Down or Up, the direction of the step; other keys
// change neither field nor key.
void StepField(FieldMode mode, int16_t& field, int16_t count, uint8_t& key) {
  if (mode == FieldMode::kShow) return;
  switch (key) {
    case kKeyTab:
    case kKeyEnter:
    case kKeyDown:
      field = field >= count ? 1 : static_cast<int16_t>(field + 1);
      key = kKeyDown;
      break;
    case kKeyUp:
      field = field <= 1 ? count : static_cast<int16_t>(field - 1);
      break;
    case kKeyCtrlHome:
      field = 1;
      key = kKeyDown;
      break;
    case kKeyCtrlEnd:
      field = count;
      key = kKeyUp;
      break;
    default:
      break;
  }
}

}  // namespace hord
