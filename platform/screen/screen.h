// The full screen: the buffer every screen write lands in, and the terminal that shows it.
//
// The terminal is brought up to date before each key read and each wait (and before a bell),
// never on every write, so a screen is drawn in one go and only its changed cells travel.
// While a ScopedScreen is in place, text written "at the cursor" (WriteAtCursor) goes into the
// buffer, and the clock's sleeps show the screen first, so a pause shows what it waits on.
#pragma once

#include <string_view>

#include "platform/clock.h"
#include "platform/screen/colour.h"
#include "platform/screen/key_stroke.h"
#include "platform/screen/screen_buffer.h"
#include "platform/screen/terminal.h"
#include "platform/text_sink.h"

namespace hord {

class Screen : public TextSink {
 public:
  explicit Screen(Terminal& terminal) : terminal_(terminal) {}
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Teletype writes at the cursor in the current attribute; BEL rings the bell.
  void Write(std::string_view cp437) override;

  void MoveCursor(int column, int row) { buffer_.MoveCursor(column, row); }
  void SetTextColour(Colour colour);  // foreground and intensity; background kept
  void SetTextBackground(Colour colour);
  void HighVideo();  // intensity bit on
  void LowVideo();   // intensity bit off
  void Clear() { buffer_.Clear(); }
  void ClearToEndOfLine() { buffer_.ClearToEndOfLine(); }

  KeyStroke ReadKey();
  bool KeyPressed();
  void WaitForKey();
  void Bell();
  // Shows the buffer now.
  void Flush() { terminal_.Show(buffer_); }

  ScreenBuffer& buffer() { return buffer_; }
  const ScreenBuffer& buffer() const { return buffer_; }

 private:
  Terminal& terminal_;
  ScreenBuffer buffer_;
};

// The screen in place; throws std::logic_error when no full screen is up.
Screen& CurrentScreen();
bool ScreenIsUp();

// Puts `screen` in place for the lifetime of this object: as the current screen, as the sink
// of text written at the cursor, and in front of the clock that is current now (so a test puts
// its FakeClock in place first).
class ScopedScreen {
 public:
  explicit ScopedScreen(Screen& screen);
  ~ScopedScreen();
  ScopedScreen(const ScopedScreen&) = delete;
  ScopedScreen& operator=(const ScopedScreen&) = delete;

 private:
  // Shows the screen before every sleep of the clock it stands in front of.
  class ShowingClock : public Clock {
   public:
    ShowingClock(Clock& inner, Screen& screen) : inner_(inner), screen_(screen) {}
    LocalTime Now() override { return inner_.Now(); }
    void Sleep(int32_t ms) override;

   private:
    Clock& inner_;
    Screen& screen_;
  };

  Screen* previous_;
  ShowingClock clock_;
  ScopedTextSink sink_;
  ScopedClockOverride clock_override_;
};

}  // namespace hord
