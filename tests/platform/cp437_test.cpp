#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace hord {
namespace {

TEST(Cp437Test, GlyphsOfControlBoxAndAccentedBytes) {
  EXPECT_EQ(Cp437ToUtf8("\x01\xDA\xC4\xB0\x81 A"), "\u263A\u250C\u2500\u2591\u00FC A");
  EXPECT_EQ(Cp437Glyph(0x1B), U'\u2190');  // ESC never reaches a terminal raw
  EXPECT_EQ(Cp437Glyph(0x7F), U'\u2302');
}

// The change log sizes a run's text first and then appends it: both must agree with the glyphs
// byte for byte, whatever runs of plain and other bytes a name holds.
TEST(Cp437Test, AppendedUtf8AndItsSizeAreTheGlyphsOfEveryByte) {
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  for (const std::string& bytes : {std::string(), std::string("plain only"), std::string("\x8E"),
                                   std::string("\x01 at the start"), std::string("at the end \xFF"),
                                   std::string("two\xDA\xC4 in a row, \x7F and ~"), every}) {
    std::string glyphs;
    for (char c : bytes) AppendUtf8(glyphs, Cp437Glyph(static_cast<uint8_t>(c)));
    std::string appended = "kept: ";
    AppendCp437AsUtf8(appended, bytes);
    EXPECT_EQ(appended, "kept: " + glyphs);
    EXPECT_EQ(Utf8SizeOfCp437(bytes), glyphs.size());
  }
}

TEST(Cp437Test, Utf8RoundTripAndUnknownCharacters) {
  std::string all;
  // The upper half up to 254; byte 255 is not part of the round trip.
  for (int b = 128; b < 255; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
  EXPECT_EQ(Utf8ToCp437("plain"), "plain");
  // The euro sign is three bytes long but gives a single question mark.
  EXPECT_EQ(Utf8ToCp437("\u20AC \xFF"), "? ?");  // euro sign, invalid byte
}

TEST(Cp437Test, AsciiStandIns) {
  EXPECT_EQ(Cp437Ascii(0xDA), '+');
  EXPECT_EQ(Cp437Ascii(0xC4), '-');
  EXPECT_EQ(Cp437Ascii(0xB3), '|');
  EXPECT_EQ(Cp437Ascii(0xB0), '#');
  EXPECT_EQ(Cp437Ascii(0x81), 'u');
  EXPECT_EQ(Cp437Ascii(0x1B), '?');
}

}  // namespace
}  // namespace hord
