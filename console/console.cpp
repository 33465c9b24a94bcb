/*
 * Forwards the screens' reads, writes and cursor moves to one Screen. Text a screen writes gets no
 * flush here until Show or ShowProgress asks for one, while text arriving through the host's sinks
 * is flushed at once.
 */
#include "console/console.h"

#include <cstdlib>
#include <cstring>

namespace hord {
namespace {

// Whole-number division gives 33 ms.
constexpr int32_t kProgressIntervalMs = 1000 / 30;

}  // namespace

void Console::AtCursor::Write(std::string_view cp437) {
  screen_.Write(cp437);
  screen_.Flush();
}

void Console::AtCursor::WriteGlyphs(std::string_view cp437) {
  screen_.WriteGlyphs(cp437);
  screen_.Flush();
}

void Console::ShowingClock::Sleep(int32_t ms) {
  screen_.Flush();
  inner_.Sleep(ms);
}

// The order of the members matters: clock_ must take the host's own clock before redirect_ puts
// clock_ in its place. Being last, redirect_ is also destroyed first, while the sink and clock it
// refers to still exist.
Console::Console(Host& host, Terminal& terminal)
    : host_(host),
      screen_(terminal),
      at_cursor_(screen_),
      clock_(host.clock(), screen_),
      redirect_(host, clock_, at_cursor_, at_cursor_) {}

uint8_t Console::GetKey() { return KeyCodeOf(GetKeyStroke()); }
KeyStroke Console::GetKeyStroke() { return screen_.ReadKey(); }
bool Console::KeyPressed() { return screen_.KeyPressed(); }
void Console::WaitForKeyPress() { screen_.WaitForKey(); }

void Console::WriteStr(std::string_view text) { screen_.Write(text); }

void Console::WriteLine(std::string_view text) {
  WriteStr(text);
  WriteStr("\r\n");
}

void Console::Beep() { WriteStr("\a"); }
void Console::WriteData(std::string_view bytes) { screen_.WriteGlyphs(bytes); }

void Console::ClearScreen() { screen_.Clear(); }
void Console::ClearToEndOfLine() { screen_.ClearToEndOfLine(); }
void Console::GotoXY(int x, int y) { screen_.MoveCursor(x, y); }

void Console::SetTextColour(Colour colour) { screen_.SetTextColour(colour); }
void Console::SetTextBackground(Colour colour) { screen_.SetTextBackground(colour); }
void Console::HighVideo() { screen_.HighVideo(); }
void Console::LowVideo() { screen_.LowVideo(); }

void Console::Show() { screen_.Flush(); }

void Console::ShowProgress() {
  const int32_t now = MsOfDay(host_.clock().Now());
  // A clock that went back (midnight, or the host's clock set) counts as time gone by.
  if (progress_shown_ms_ >= 0 && now >= progress_shown_ms_ &&
      now - progress_shown_ms_ < kProgressIntervalMs) {
    return;
  }
  // Set only when something is sent, so skipped calls do not put off the next one: after a send at
  // 1000, a call at 1032 is skipped and one at 1033 sends.
  progress_shown_ms_ = now;
  screen_.Flush();
}

}  // namespace hord
