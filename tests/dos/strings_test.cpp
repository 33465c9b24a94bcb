/*
 * Pins down the string helpers at their edges: which characters are trimmed or upper-cased, how
 * widths are clamped and which dot counts as an extension's.
 */
#include "dos/strings.h"

#include <gtest/gtest.h>

namespace hord {
namespace {

TEST(StringsTest, Trimming) {
  EXPECT_EQ(TrimBoth("   "), "");
  EXPECT_EQ(TrimBoth("  a b  "), "a b");
  EXPECT_EQ(TrimBoth("\ta\t"), "\ta\t");  // only spaces go
  // Unlike TrimBoth, TrimRight also takes tabs, line ends and other control characters.
  std::string s = "name \t\r\n\x01";
  TrimRight(s);
  EXPECT_EQ(s, "name");
}

// Widths are held to 0 through 80: -4 gives an empty string, and 90 gives x with 79 spaces.
TEST(StringsTest, PadRight) {
  struct Case {
    std::string text;
    int16_t width;
    std::string expected;
  } cases[] = {
      {"abc", 5, "abc  "},
      {"abcdefg", 3, "abc"},
      {"x", 0, ""},
      {"x", -4, ""},
      {"x", 90, "x" + std::string(79, ' ')},
      {std::string(100, 'z'), 85, std::string(80, 'z')},
  };
  for (const Case& c : cases) EXPECT_EQ(PadRight(c.text, c.width), c.expected) << c.text;
}

TEST(StringsTest, UpperCasing) {
  std::string plain = "abz\x81{";
  UpperCase(plain);
  EXPECT_EQ(plain, "ABZ\x81{");  // accented letters stay
  EXPECT_EQ(UpperString("\x81\x8B\xA4\x87\x9B"),
            "\x9A"
            "I\xA5\x80\x9B");  // ü ï ñ ç ¢
  // Bytes outside 97-122 and 129-167 must come back unchanged. UpperString maps accented letters
  // in the second range, while UpperCase above leaves them alone.
  for (int c = 0; c < 256; ++c) {
    uint8_t upper = UpperChar(static_cast<uint8_t>(c));
    if (c < 97 || (c > 122 && c < 129) || c > 167) {
      EXPECT_EQ(upper, c);
    }
  }
  EXPECT_EQ(UpperChar(0xA6), 'A');
  EXPECT_EQ(UpperChar(0xA7), 'O');
}

// A dot in a folder name is no extension, a trailing dot is reused, and an empty name stays empty.
TEST(StringsTest, SetExtension) {
  struct Case {
    std::string name, extension, expected;
  } cases[] = {
      {"HORD.DAT", "BAK", "HORD.BAK"},
      {"HORD", "BAK", "HORD.BAK"},
      {"HORD.", "BAK", "HORD.BAK"},
      {"C:\\BBS.D\\HORD", "BAK", "C:\\BBS.D\\HORD.BAK"},
      {"..\\HORD", "$$$", "..\\HORD.$$$"},
      {"./hord", "BAK", "./hord.BAK"},
      {"/srv/bbs.d/hord", "BAK", "/srv/bbs.d/hord.BAK"},
      {"/srv/bbs.d/hord.dat", "BAK", "/srv/bbs.d/hord.BAK"},
      {"", "BAK", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SetExtension(c.name, c.extension), c.expected) << c.name;
}

// Positions count from 1, and 0 means no dot. A dot before the last backslash is still reported,
// but starts no extension.
TEST(StringsTest, ExtensionDotPositions) {
  EXPECT_EQ(ExtensionDot("HORD.DAT").position, 5);
  EXPECT_TRUE(ExtensionDot("HORD.DAT").starts_extension);
  EXPECT_FALSE(ExtensionDot("A.B\\C").starts_extension);
  EXPECT_EQ(ExtensionDot("A.B\\C").position, 2);
  EXPECT_EQ(ExtensionDot("NONE").position, 0);
}

}  // namespace
}  // namespace hord
