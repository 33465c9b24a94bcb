#include "sort/pictures.h"

#include <gtest/gtest.h>

namespace hord {
namespace {

struct LongCase {
  std::string picture;
  int32_t value;
  std::string expected;
};

TEST(FormatPictureLongTest, Pictures) {
  const LongCase cases[] = {
      {"###,###", 0, "      0"},
      {"###,###", 5, "      5"},
      {"###,###", 1234, "  1,234"},
      {"###,###", 123456, "123,456"},
      {"###,###", 1234567, "***,***"},
      {"###,###", -5, "     -5"},
      {"###,###", -99999, "-99,999"},
      {"###,###", -123456, "***,***"},
      {"##,###", 2000, " 2,000"},
      {"##,###", 32767, "32,767"},
      {"###,###", 40000, " 40,000"},
      // Zero fill: a separator in the leading area becomes a fill place.
      {"@@@,@@@", 1234, "001,234"},
      {"@@@,@@@", 5, "0000005"},
      // Asterisk fill, and no sign without a sign place.
      {"***,***", 5, "******5"},
      {"***,***", -5, "******5"},
      // Sign places, in front and behind.
      {"-###", 5, "   5"},
      {"-###", -5, "-  5"},
      {"+###", 5, "+  5"},
      {"+###", -5, "-  5"},
      {"###-", -5, "  5-"},
      {"###+", 5, "  5+"},
      {"-##", -1234, "-**"},
      {"+##", 1234, "+**"},
      // Floating dollar; with zero fill there is none.
      {"$###,###", 1234, "  $1,234"},
      {"$###,###", 5, "      $5"},
      {"$###,###", -1234, " -$1,234"},
      {"$@@@", 5, "0005"},
      {"$###", 1234, "****"},  // no room for the symbol
      // Literal text around the field.
      // Text after the field keeps the added point outside it: its comma is then the decimal
      // point.
      {"Total: ###,### accounts", 5, "Total:   5,000 accounts"},
      {"Total: ###,### accounts", 1234, "Total: ***,*** accounts"},
      {"Total: ###,###", 1234, "Total:   1,234"},
      {"No field", 5, "No field"},
      {"", 5, ""},
  };
  for (const LongCase& c : cases) {
    EXPECT_EQ(FormatPictureLong(c.picture, c.value), c.expected)
        << "\"" << c.picture << "\" " << c.value;
  }
}

TEST(FormatPictureLongTest, PictureOf255CharactersGoesThroughUnchanged) {
  std::string picture(252, 'x');
  picture += "###";
  EXPECT_EQ(FormatPictureLong(picture, 12), std::string(252, 'x') + " 12");
}

struct RealCase {
  std::string picture;
  double value;
  std::string expected;
};

TEST(FormatPictureTest, Decimals) {
  const RealCase cases[] = {
      {"###.##", 3.14159, "  3.14"},
      {"###.##", 12345, "***.**"},
      {"###.##", -3.14159, " -3.14"},
      {"#,###.##", 5.5, "    5.50"},
      {"#,###.##", 1234.5, "1,234.50"},
      {"###,##", 3.5, "  3,50"},  // the last separator is the decimal point
      {"@@@.@@", 0.25, "000.25"},
      {"##.#", 0.96, " 1.0"},
  };
  for (const RealCase& c : cases) {
    EXPECT_EQ(FormatPicture(c.picture, c.value), c.expected) << c.picture << " " << c.value;
  }
}

}  // namespace
}  // namespace hord
