// One key as the old keyboard read gave it: an ordinary key is its character; an extended key
// (function, cursor and control-cursor keys, Alt+letter) is a zero character and a scan code.
#pragma once

#include <cstdint>

namespace hord {

struct KeyStroke {
  uint8_t character = 0;
  uint8_t scan = 0;  // meaningful only when `character` is 0
  bool operator==(const KeyStroke&) const = default;
};

constexpr KeyStroke CharacterKey(uint8_t character) { return KeyStroke{character, 0}; }
constexpr KeyStroke ExtendedKey(uint8_t scan) { return KeyStroke{0, scan}; }

// Scan codes of the extended keys the terminal back end produces.
namespace scan {
constexpr uint8_t kShiftTab = 15;
constexpr uint8_t kAltI = 23;
constexpr uint8_t kAltD = 32;
constexpr uint8_t kF1 = 59;  // F1 to F10 are 59 to 68
constexpr uint8_t kF10 = 68;
constexpr uint8_t kHome = 71;
constexpr uint8_t kUp = 72;
constexpr uint8_t kPgUp = 73;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kRight = 77;
constexpr uint8_t kEnd = 79;
constexpr uint8_t kDown = 80;
constexpr uint8_t kPgDn = 81;
constexpr uint8_t kIns = 82;
constexpr uint8_t kDel = 83;
constexpr uint8_t kCtrlEnd = 117;
constexpr uint8_t kCtrlPgDn = 118;
constexpr uint8_t kCtrlHome = 119;
constexpr uint8_t kCtrlPgUp = 132;
constexpr uint8_t kF11 = 133;
constexpr uint8_t kF12 = 134;
}  // namespace scan

// The scan code of Alt with a letter (either case) or a digit, 0 for any other character.
uint8_t AltScan(uint8_t character);

}  // namespace hord
