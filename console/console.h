// The console of HordSM: the full screen with its key state, passed to every screen.
//
// A Console brings the screen up on a terminal and keeps it up for its lifetime. While it is up
// it stands in for the host's sinks (text written at the cursor through the host, such as DOS
// error lines and conversion messages, lands on the screen and is shown) and in front of the
// host's clock (a sleep shows the screen first, so a pause shows what it waits on).
//
// The terminal is brought up to date before each key read and each wait, and when long work
// asks for it: Show after a line that announces the work, ShowProgress after each count it
// writes, at most about 30 times a second.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/key_codes.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/screen/colour.h"
#include "platform/screen/screen.h"
#include "platform/screen/terminal.h"

namespace hord {

class Console {
 public:
  Console(Host& host, Terminal& terminal);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // The host as the screens see it: its sinks and its clock are the screen's while it is up.
  Host& host() { return host_; }
  const ScreenBuffer& buffer() const { return screen_.buffer(); }
  ScreenBuffer& buffer() { return screen_.buffer(); }

  // Waits for one key and returns its code; no echo.
  uint8_t GetKey();
  // The same key as the keyboard gave it, for a reader that must tell a typed character from
  // an extended key of the same code (see IsHighCharacter).
  KeyStroke GetKeyStroke();
  // True when a key is waiting; it stays waiting.
  bool KeyPressed();
  // Waits, without using the processor, until a key is waiting; it stays waiting.
  void WaitForKeyPress();

  // Writes the text at the cursor in the current attribute; control characters act as the
  // console defines them (CR, LF, BS; BEL rings the bell).
  void WriteStr(std::string_view text);
  // The text followed by CR LF.
  void WriteLine(std::string_view text);
  // The bell (code 7).
  void Beep();
  // Writes the bytes at the cursor as their glyphs, in the current attribute: unlike WriteStr,
  // CR, LF, BS and BEL are drawn, not acted on. For data (names, passwords, dates, file names),
  // so that no byte a file holds can move the cursor or break a form.
  void WriteData(std::string_view bytes);

  // The whole screen blank in the current attribute, cursor at (1, 1).
  void ClearScreen();
  // From the cursor to the end of the row blank in the current attribute.
  void ClearToEndOfLine();
  // Column and row from 1; a position off the screen is ignored.
  void GotoXY(int x, int y);

  void SetTextColour(Colour colour);
  void SetTextBackground(Colour colour);
  void HighVideo();  // intensity bit of the text attribute on (bright)
  void LowVideo();   // and off (dim)

  // Sends the screen to the terminal now: after a line that announces long work.
  void Show();
  // Sends the screen unless progress was sent less than a thirtieth of a second ago by the
  // host's clock: after each count that long work writes.
  void ShowProgress();

 private:
  // The host's sinks while the screen is up: writes at the cursor, then shows them.
  class AtCursor : public TextSink {
   public:
    explicit AtCursor(Screen& screen) : screen_(screen) {}
    void Write(std::string_view cp437) override;
    void WriteGlyphs(std::string_view cp437) override;

   private:
    Screen& screen_;
  };

  // The host's clock while the screen is up: shows the screen before every sleep.
  class ShowingClock : public Clock {
   public:
    ShowingClock(Clock& inner, Screen& screen) : inner_(inner), screen_(screen) {}
    LocalTime Now() override { return inner_.Now(); }
    int64_t MonotonicMs() override { return inner_.MonotonicMs(); }
    void Sleep(int32_t ms) override;

   private:
    Clock& inner_;
    Screen& screen_;
  };

  Host& host_;
  Screen screen_;
  AtCursor at_cursor_;
  ShowingClock clock_;
  Host::ScopedRedirect redirect_;
  int32_t progress_shown_ms_ = -1;  // time of day of the last progress sent, -1 for none yet
};

}  // namespace hord
