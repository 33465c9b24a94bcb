/*
 * Routes text into the buffer and shows the buffer before each call that waits for a key, polls
 * for one or rings the bell. Colour calls change only the attribute of later writes.
 */
#include "platform/screen/screen.h"

namespace hord {

void Screen::Write(std::string_view cp437) {
  for (char c : cp437) {
    if (c == 7) {
      Bell();
    } else {
      buffer_.Put(static_cast<uint8_t>(c));
    }
  }
}

void Screen::SetTextColour(Colour colour) {
  // 0x70 keeps the background: colour 14 over attribute 0x17 gives 0x1E.
  buffer_.set_attribute(
      static_cast<uint8_t>((buffer_.attribute() & 0x70) | (static_cast<uint8_t>(colour) & 0x0F)));
}

void Screen::SetTextBackground(Colour colour) {
  // 0x8F keeps the foreground and bit 7: colour 1 over 0x0E gives 0x1E.
  buffer_.set_attribute(static_cast<uint8_t>((buffer_.attribute() & 0x8F) |
                                             ((static_cast<uint8_t>(colour) & 0x07) << 4)));
}

void Screen::HighVideo() {
  buffer_.set_attribute(static_cast<uint8_t>(buffer_.attribute() | kIntensityBit));
}

void Screen::LowVideo() {
  buffer_.set_attribute(static_cast<uint8_t>(buffer_.attribute() & ~kIntensityBit));
}

KeyStroke Screen::ReadKey() {
  Flush();
  return terminal_.ReadKey();
}

bool Screen::KeyPressed() {
  Flush();
  return terminal_.KeyPressed();
}

void Screen::WaitForKey() {
  Flush();
  terminal_.WaitForKey();
}

void Screen::Bell() {
  // The bell belongs with what was written before it.
  Flush();
  terminal_.Bell();
}

}  // namespace hord
