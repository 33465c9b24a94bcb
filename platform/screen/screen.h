// The full screen: the buffer every screen write lands in, and the terminal that shows it.
//
// The terminal is brought up to date before each key read and each wait (and before a bell),
// and when its owner asks (see Console), never on every write, so a screen is drawn in one go
// and only its changed cells travel. As a text sink it takes line output at its cursor.
#pragma once

#include <string_view>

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
  // Every byte drawn at the cursor as its glyph, BEL included.
  void WriteGlyphs(std::string_view cp437) override { buffer_.PutGlyphs(cp437); }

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

}  // namespace hord
