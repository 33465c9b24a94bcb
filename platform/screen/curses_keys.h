// Keys from the terminal as the old (character, scan code) pairs, by table.
//
// Three tables meet here: the ncurses key codes (F1 to F12, cursor keys, Ins, Del, Backspace,
// keypad Enter, Shift+Tab), the terminfo names of the control-cursor keys (kPRV5, kNXT5, kHOM5,
// kEND5), and escape sequences that terminals send whatever their terminfo entry says (the
// xterm modifier forms, the rxvt forms, the vt220 Home and End), which are bound at start-up
// where the entry lacks them.
#pragma once

#include <wchar.h>

#include <optional>
#include <unordered_map>

#include "platform/screen/key_stroke.h"

namespace hord {

class CursesKeyMap {
 public:
  // Reads the terminfo names and binds the extra sequences on the current ncurses screen.
  CursesKeyMap();
  // The key an ncurses key code stands for; nothing for keys the programs have no use for.
  std::optional<KeyStroke> FunctionKey(int code) const;

 private:
  std::unordered_map<int, KeyStroke> keys_;
};

// An ordinary character from the terminal as a key: Backspace (^H and ^?) is 8, Enter (CR) 13,
// control characters their codes, the rest its CP437 byte. Nothing for characters that CP437
// lacks.
std::optional<KeyStroke> CharacterKeyOf(wint_t character);

// A byte from a terminal that speaks CP437 (--cp437) as a key: DEL is Backspace, control codes
// their codes, every other byte the character it is, except 255, the no-break space, which has
// no key.
std::optional<KeyStroke> Cp437KeyOf(uint8_t byte);

// Esc followed at once by `next`: Alt with that letter or digit, when it is one.
std::optional<KeyStroke> AltKeyOf(const KeyStroke& next);

}  // namespace hord
