/*
 * Checks how a key stroke becomes a one-byte code, how Alt keys find their scan code and how the
 * console hands such codes out one per key. A character keeps its own value and an extended key
 * gets its scan code plus 142, cut to eight bits.
 */
#include "console/key_codes.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "tests/support/screen_fixture.h"

namespace hord {
namespace {

TEST(KeyCodesTest, ExtendedKeysAreTheirScanCodePlus142) {
  struct Case {
    KeyStroke key;
    uint8_t code;
  };
  // The sum wraps at 256: scan code 114 gives 256 and so 0, and 131 gives 273 and so 17. Codes may
  // therefore coincide, as with Ctrl+PgUp and Ctrl+R, and the byte alone cannot tell such keys
  // apart.
  const Case cases[] = {
      {ExtendedKey(scan::kCtrlPgUp), 18},
      {CharacterKey(18), 18},  // Ctrl+R
      {ExtendedKey(scan::kCtrlPgDn), 4},
      {CharacterKey(4), 4},  // Ctrl+D
      {ExtendedKey(scan::kCtrlHome), 5},
      {CharacterKey(5), 5},  // Ctrl+E
      {ExtendedKey(scan::kCtrlEnd), 3},
      {CharacterKey(3), 3},  // Ctrl+C
      {ExtendedKey(scan::kUp), 214},
      {ExtendedKey(scan::kDown), 222},
      {ExtendedKey(scan::kF1), 201},
      {ExtendedKey(scan::kF10), 210},
      {ExtendedKey(scan::kIns), 224},
      {ExtendedKey(scan::kDel), 225},
      {ExtendedKey(scan::kAltI), 165},
      {ExtendedKey(scan::kAltD), 174},
      {ExtendedKey(114), 0},
      {ExtendedKey(115), 1},
      {ExtendedKey(131), 17},
      {CharacterKey('a'), 'a'},
      {CharacterKey(0x82), 0x82},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyCodeOf(c.key), c.code) << int(c.key.character) << "/" << int(c.key.scan);
  }
}

TEST(KeyCodesTest, AltWithLettersAndDigits) {
  EXPECT_EQ(AltScan('i'), scan::kAltI);
  EXPECT_EQ(AltScan('I'), scan::kAltI);
  EXPECT_EQ(AltScan('d'), scan::kAltD);
  EXPECT_EQ(AltScan('q'), 16);
  EXPECT_EQ(AltScan('m'), 50);
  EXPECT_EQ(AltScan('1'), 120);
  // Zero comes last in the row of digits, nine after 1, and not before it.
  EXPECT_EQ(AltScan('0'), 129);
  // A character that is neither a letter nor a digit gives 0.
  EXPECT_EQ(AltScan('['), 0);
}

class GetKeyTest : public testing::ScreenTest {};

TEST_F(GetKeyTest, ReadsOneCodePerKey) {
  terminal_.PushExtended(scan::kPgDn);
  terminal_.PushText("x");
  // An extended key is used up by one read, with no second read for its scan code; the next code
  // is already the x.
  EXPECT_EQ(console_.GetKey(), kKeyPgDn);
  EXPECT_TRUE(console_.KeyPressed());
  EXPECT_EQ(console_.GetKey(), 'x');
  EXPECT_FALSE(console_.KeyPressed());
}

}  // namespace
}  // namespace hord
