// The sixteen text colours of the PC screen, by their old numbers. Backgrounds use the first
// eight.
#pragma once

#include <cstdint>

namespace hord {

enum class Colour : uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGray = 7,
  kDarkGray = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

// A cell attribute: foreground in bits 0-3 (bit 3 the intensity bit), background in bits 4-6,
// bit 7 blink (kept, not shown).
constexpr uint8_t kIntensityBit = 0x08;

constexpr uint8_t MakeAttribute(Colour foreground, Colour background) {
  return static_cast<uint8_t>((static_cast<uint8_t>(foreground) & 0x0F) |
                              ((static_cast<uint8_t>(background) & 0x07) << 4));
}

constexpr Colour ForegroundOf(uint8_t attribute) { return static_cast<Colour>(attribute & 0x0F); }
constexpr Colour BackgroundOf(uint8_t attribute) {
  return static_cast<Colour>((attribute >> 4) & 0x07);
}

}  // namespace hord
