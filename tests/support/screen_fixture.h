// A full screen on a scripted terminal, on a host of a fake clock, for tests of what the
// console and the screens draw and how they answer keys.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key_codes.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/test_host.h"

namespace hord::testing {

// The key a code stands for: the extended keys of the key table by their scan codes, every
// other code as the character (so 3 comes as Ctrl+C, the same code as Ctrl+End).
inline KeyStroke StrokeOf(uint8_t code) {
  bool extended = code == kKeyAltI || code == kKeyAltD || (code >= kKeyF1 && code <= kKeyF10) ||
                  (code >= kKeyHome && code <= kKeyDel);
  return extended ? ExtendedKey(static_cast<uint8_t>(code - 142)) : CharacterKey(code);
}

// The row of the frame's status line, where the screens ask and answer.
constexpr int kStatusRow = 23;

// True when `frame` has `text` somewhere on row `row`.
inline bool RowHas(const ScreenBuffer& frame, int row, std::string_view text) {
  return frame.RowText(row).find(text) != std::string::npos;
}
inline bool StatusHas(const ScreenBuffer& frame, std::string_view text) {
  return RowHas(frame, kStatusRow, text);
}
// The status line of `frame`, between the sides of its box.
inline std::string StatusLineOf(const ScreenBuffer& frame) { return frame.Text(2, kStatusRow, 78); }

class ScreenTest : public ::testing::Test {
 protected:
  // Queues keys by code.
  void Press(std::initializer_list<uint8_t> codes) {
    for (uint8_t code : codes) terminal_.Push(StrokeOf(code));
  }
  void Type(std::string_view text) { terminal_.PushText(text); }

  const ScreenBuffer& cells() const { return console_.buffer(); }
  std::string Text(int column, int row, int length) const {
    return cells().Text(column, row, length);
  }
  uint8_t AttributeAt(int column, int row) const { return cells().At(column, row).attribute; }
  Colour ColourAt(int column, int row) const { return ForegroundOf(AttributeAt(column, row)); }
  // The status line as it stands now.
  std::string StatusLine() const { return StatusLineOf(cells()); }
  // Some frame shown had `text` somewhere on row `row`.
  bool RowShowed(int row, std::string_view text) const {
    for (const ScreenBuffer& frame : terminal_.frames()) {
      if (RowHas(frame, row, text)) return true;
    }
    return false;
  }
  bool StatusShowed(std::string_view text) const { return RowShowed(kStatusRow, text); }

  FakeClock clock_{LocalTime{1991, 1, 7, 10, 30, 0, 0}};
  // What the host's sinks take while no screen is up.
  CapturingSink lines_;
  RealFileSystem files_;
  ::hord::Host host_{clock_, lines_, lines_, files_};
  ScriptedTerminal terminal_;
  Console console_{host_, terminal_};
};

}  // namespace hord::testing
