/*
 * Translates what ncurses delivers into the programs' key strokes. The `CursesKeyMap` constructor
 * fills one map from three tables, in an order that matters: ncurses codes, then terminfo names,
 * then raw escape sequences, which only fill codes still free. `FunctionKey` afterwards just looks
 * codes up, while the free functions turn characters, CP437 bytes and Esc pairs into keys without
 * the map.
 */
#include "platform/screen/curses_keys.h"

#include <curses.h>

#include <string>

#include "platform/cp437.h"

namespace hord {
namespace {

// A key whose ncurses code is a compile-time constant.
struct CodeKey {
  int code;
  KeyStroke key;
};

// A key whose code is known only at run time, through the terminfo capability of this name.
struct NamedKey {
  const char* terminfo_name;
  KeyStroke key;
};

// A key known by the bytes the terminal sends, which may or may not have a code yet.
struct SequenceKey {
  const char* sequence;
  KeyStroke key;
};

// F1 to F10 have consecutive scan codes, so F5 is `kF1 + 4`; F11 and F12 lie outside that run and
// have constants of their own. Several codes may share one key, as `KEY_HOME`, `KEY_A1` and
// `KEY_FIND` do.
const CodeKey kCodeKeys[] = {
    {KEY_F(1), ExtendedKey(scan::kF1)},
    {KEY_F(2), ExtendedKey(scan::kF1 + 1)},
    {KEY_F(3), ExtendedKey(scan::kF1 + 2)},
    {KEY_F(4), ExtendedKey(scan::kF1 + 3)},
    {KEY_F(5), ExtendedKey(scan::kF1 + 4)},
    {KEY_F(6), ExtendedKey(scan::kF1 + 5)},
    {KEY_F(7), ExtendedKey(scan::kF1 + 6)},
    {KEY_F(8), ExtendedKey(scan::kF1 + 7)},
    {KEY_F(9), ExtendedKey(scan::kF1 + 8)},
    {KEY_F(10), ExtendedKey(scan::kF10)},
    {KEY_F(11), ExtendedKey(scan::kF11)},
    {KEY_F(12), ExtendedKey(scan::kF12)},
    {KEY_UP, ExtendedKey(scan::kUp)},
    {KEY_DOWN, ExtendedKey(scan::kDown)},
    {KEY_LEFT, ExtendedKey(scan::kLeft)},
    {KEY_RIGHT, ExtendedKey(scan::kRight)},
    {KEY_HOME, ExtendedKey(scan::kHome)},
    {KEY_A1, ExtendedKey(scan::kHome)},  // keypad corners
    {KEY_FIND, ExtendedKey(scan::kHome)},
    {KEY_END, ExtendedKey(scan::kEnd)},
    {KEY_C1, ExtendedKey(scan::kEnd)},
    {KEY_SELECT, ExtendedKey(scan::kEnd)},
    {KEY_PPAGE, ExtendedKey(scan::kPgUp)},
    {KEY_A3, ExtendedKey(scan::kPgUp)},
    {KEY_NPAGE, ExtendedKey(scan::kPgDn)},
    {KEY_C3, ExtendedKey(scan::kPgDn)},
    {KEY_IC, ExtendedKey(scan::kIns)},
    {KEY_DC, ExtendedKey(scan::kDel)},
    {KEY_BTAB, ExtendedKey(scan::kShiftTab)},
    {KEY_BACKSPACE, CharacterKey(8)},
    {KEY_ENTER, CharacterKey(13)},
};

// These are extended capabilities, for which curses.h has no `KEY_` constants.
const NamedKey kNamedKeys[] = {
    {"kPRV5", ExtendedKey(scan::kCtrlPgUp)},
    {"kNXT5", ExtendedKey(scan::kCtrlPgDn)},
    {"kHOM5", ExtendedKey(scan::kCtrlHome)},
    {"kEND5", ExtendedKey(scan::kCtrlEnd)},
};

const SequenceKey kSequenceKeys[] = {
    // xterm modifier forms: 5 is Ctrl.
    {"\x1B[5;5~", ExtendedKey(scan::kCtrlPgUp)},
    {"\x1B[6;5~", ExtendedKey(scan::kCtrlPgDn)},
    {"\x1B[1;5H", ExtendedKey(scan::kCtrlHome)},
    {"\x1B[1;5F", ExtendedKey(scan::kCtrlEnd)},
    // rxvt forms of the same.
    {"\x1B[5^", ExtendedKey(scan::kCtrlPgUp)},
    {"\x1B[6^", ExtendedKey(scan::kCtrlPgDn)},
    {"\x1B[7^", ExtendedKey(scan::kCtrlHome)},
    {"\x1B[8^", ExtendedKey(scan::kCtrlEnd)},
    // Cursor keys in both the normal and the application form.
    {"\x1B[A", ExtendedKey(scan::kUp)},
    {"\x1B[B", ExtendedKey(scan::kDown)},
    {"\x1B[C", ExtendedKey(scan::kRight)},
    {"\x1B[D", ExtendedKey(scan::kLeft)},
    {"\x1BOA", ExtendedKey(scan::kUp)},
    {"\x1BOB", ExtendedKey(scan::kDown)},
    {"\x1BOC", ExtendedKey(scan::kRight)},
    {"\x1BOD", ExtendedKey(scan::kLeft)},
    {"\x1B[H", ExtendedKey(scan::kHome)},
    {"\x1B[F", ExtendedKey(scan::kEnd)},
    {"\x1BOH", ExtendedKey(scan::kHome)},
    {"\x1BOF", ExtendedKey(scan::kEnd)},
    {"\x1B[1~", ExtendedKey(scan::kHome)},
    {"\x1B[4~", ExtendedKey(scan::kEnd)},
    {"\x1B[7~", ExtendedKey(scan::kHome)},
    {"\x1B[8~", ExtendedKey(scan::kEnd)},
    {"\x1B[2~", ExtendedKey(scan::kIns)},
    {"\x1B[3~", ExtendedKey(scan::kDel)},
    {"\x1B[5~", ExtendedKey(scan::kPgUp)},
    {"\x1B[6~", ExtendedKey(scan::kPgDn)},
    // F1 to F4 as vt100 and as the old xterm and PuTTY send them.
    {"\x1BOP", ExtendedKey(scan::kF1)},
    {"\x1BOQ", ExtendedKey(scan::kF1 + 1)},
    {"\x1BOR", ExtendedKey(scan::kF1 + 2)},
    {"\x1BOS", ExtendedKey(scan::kF1 + 3)},
    {"\x1B[11~", ExtendedKey(scan::kF1)},
    {"\x1B[12~", ExtendedKey(scan::kF1 + 1)},
    {"\x1B[13~", ExtendedKey(scan::kF1 + 2)},
    {"\x1B[14~", ExtendedKey(scan::kF1 + 3)},
    {"\x1B[15~", ExtendedKey(scan::kF1 + 4)},
    {"\x1B[17~", ExtendedKey(scan::kF1 + 5)},
    {"\x1B[18~", ExtendedKey(scan::kF1 + 6)},
    {"\x1B[19~", ExtendedKey(scan::kF1 + 7)},
    {"\x1B[20~", ExtendedKey(scan::kF1 + 8)},
    {"\x1B[21~", ExtendedKey(scan::kF10)},
    {"\x1B[23~", ExtendedKey(scan::kF11)},
    {"\x1B[24~", ExtendedKey(scan::kF12)},
    // The Linux console's F1 to F5.
    {"\x1B[[A", ExtendedKey(scan::kF1)},
    {"\x1B[[B", ExtendedKey(scan::kF1 + 1)},
    {"\x1B[[C", ExtendedKey(scan::kF1 + 2)},
    {"\x1B[[D", ExtendedKey(scan::kF1 + 3)},
    {"\x1B[[E", ExtendedKey(scan::kF1 + 4)},
};

// Codes for the sequences the terminfo entry does not know, well above any ncurses gives.
constexpr int kFirstOwnCode = 0x1000;

}  // namespace

// Needs a current ncurses screen, because `tigetstr`, `key_defined` and `define_key` all work on
// the current terminal.
CursesKeyMap::CursesKeyMap() {
  for (const CodeKey& entry : kCodeKeys) keys_[entry.code] = entry.key;
  for (const NamedKey& entry : kNamedKeys) {
    const char* sequence = tigetstr(entry.terminfo_name);
    // `tigetstr` returns null for a capability that is absent and -1 for a name that is not a
    // string capability; neither may be passed on as a sequence.
    if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
    // Asks which code ncurses has bound to the sequence; 0 or less means there is no single code
    // to map.
    int code = key_defined(sequence);
    if (code > 0) keys_[code] = entry.key;
  }
  int next_code = kFirstOwnCode;
  for (const SequenceKey& entry : kSequenceKeys) {
    int code = key_defined(entry.sequence);
    if (code < 0) continue;  // a prefix of a longer bound sequence, or one that clashes
    // Unbound so far: take the next code that no sequence uses, starting at 0x1000. The number is
    // used up even when `define_key` fails, and then no key is entered for it.
    if (code == 0) {
      while (keybound(next_code, 0) != nullptr) ++next_code;
      code = next_code++;
      if (define_key(entry.sequence, code) != OK) continue;
    }
    // A code the terminfo entry gave already keeps its meaning from the tables above.
    keys_.try_emplace(code, entry.key);
  }
}

// Codes in none of the tables give nothing, and `CursesTerminal` drops such input.
std::optional<KeyStroke> CursesKeyMap::FunctionKey(int code) const {
  auto found = keys_.find(code);
  if (found == keys_.end()) return std::nullopt;
  return found->second;
}

// Characters from 128 up go through UTF-8 to CP437: U+00E9 becomes the bytes C3 A9, then the
// single byte 0x82, which is the key.
std::optional<KeyStroke> CharacterKeyOf(wint_t character) {
  // DEL is folded into Backspace before the ASCII test below, which would otherwise pass it on as
  // 127.
  if (character == 127) return CharacterKey(8);
  if (character < 128) return CharacterKey(static_cast<uint8_t>(character));
  std::string utf8;
  AppendUtf8(utf8, static_cast<char32_t>(character));
  std::string cp437 = Utf8ToCp437(utf8);
  // A '?' here can only mark a failed conversion, since a typed question mark is 63 and has
  // returned above.
  if (cp437.size() != 1 || cp437[0] == '?') return std::nullopt;
  return CharacterKey(static_cast<uint8_t>(cp437[0]));
}

// The byte is already CP437, so it needs no conversion; just DEL and 255 are treated apart.
std::optional<KeyStroke> Cp437KeyOf(uint8_t byte) {
  if (byte == 127) return CharacterKey(8);
  if (byte == 255) return std::nullopt;
  return CharacterKey(byte);
}

// Nothing comes back when `next` carries no character, as with a function key, or when `AltScan`
// has no code for it. The caller then queues Esc and `next` as two separate keys, so neither is
// lost.
std::optional<KeyStroke> AltKeyOf(const KeyStroke& next) {
  if (next.character == 0) return std::nullopt;
  uint8_t scan = AltScan(next.character);
  if (scan == 0) return std::nullopt;
  return ExtendedKey(scan);
}

}  // namespace hord
