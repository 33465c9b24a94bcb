// Key codes: the one byte every menu, prompt and field editor tests. An ordinary key is its
// character; an extended key is its scan code plus 142, modulo 256, so several control keys
// fold onto control characters (Ctrl+End and Ctrl+C are both 3).
#pragma once

#include <cstdint>

#include "platform/screen/key_stroke.h"

namespace hord {

constexpr uint8_t KeyCodeOf(KeyStroke key) {
  return key.character != 0 ? key.character : static_cast<uint8_t>((key.scan + 142) & 0xFF);
}

// A character of code page 437 above 127, typed as itself. It shares its code with an extended
// key (Ñ and Alt+I are both 165, ß and Del both 225), yet it is a letter to type, never a key
// that moves or ends an edit.
constexpr bool IsHighCharacter(KeyStroke key) { return key.character >= 128; }

// What a field that was only shown answers: no key ended it.
constexpr uint8_t kNoKey = 0;
constexpr uint8_t kKeyCtrlEnd = 3;
constexpr uint8_t kKeyCtrlPgDn = 4;
constexpr uint8_t kKeyCtrlHome = 5;
constexpr uint8_t kKeyBackspace = 8;
constexpr uint8_t kKeyTab = 9;
constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyCtrlPgUp = 18;
constexpr uint8_t kKeyEsc = 27;
constexpr uint8_t kKeySpace = 32;
constexpr uint8_t kKeyAltI = 165;
constexpr uint8_t kKeyAltD = 174;
constexpr uint8_t kKeyF1 = 201;
constexpr uint8_t kKeyF2 = 202;
constexpr uint8_t kKeyF3 = 203;
constexpr uint8_t kKeyF4 = 204;
constexpr uint8_t kKeyF5 = 205;
constexpr uint8_t kKeyF6 = 206;
constexpr uint8_t kKeyF7 = 207;
constexpr uint8_t kKeyF8 = 208;
constexpr uint8_t kKeyF9 = 209;
constexpr uint8_t kKeyF10 = 210;
constexpr uint8_t kKeyHome = 213;
constexpr uint8_t kKeyUp = 214;
constexpr uint8_t kKeyPgUp = 215;
constexpr uint8_t kKeyLeft = 217;
constexpr uint8_t kKeyRight = 219;
constexpr uint8_t kKeyEnd = 221;
constexpr uint8_t kKeyDown = 222;
constexpr uint8_t kKeyPgDn = 223;
constexpr uint8_t kKeyIns = 224;
constexpr uint8_t kKeyDel = 225;

constexpr bool IsFunctionKey(uint8_t code) { return code >= kKeyF1 && code <= kKeyF10; }

}  // namespace hord
