/*
 * Checks the conversions between double, the six-byte Real6 and the four-byte PackedReal, and the
 * printing of a Real6 as text. Numbers pass from double to Real6 and are then packed, which drops
 * low mantissa bits that unpacking cannot bring back. Real6FromDouble returns an optional, so the
 * tests dereference it only for values that fit.
 */
#include "bank/packed_real.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hord {
namespace {

PackedReal Packed(std::array<uint8_t, 4> bytes) { return PackedReal{bytes}; }

TEST(PackedRealTest, KnownLayouts) {
  // The last packed byte is the exponent, one step for each power of two: 1.0 has 0x81 and 0.125,
  // three halvings down, 0x7E. The top bit of the byte before it is the sign, as -2.0 shows.
  struct Case {
    double value;
    std::array<uint8_t, 4> packed;
  } cases[] = {
      {1.0, {0x00, 0x00, 0x00, 0x81}},  {0.125, {0x00, 0x00, 0x00, 0x7E}},
      {-2.0, {0x00, 0x00, 0x80, 0x82}}, {0.1, {0xCC, 0xCC, 0x4C, 0x7D}},
      {0.0, {0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    PackedReal packed;
    PackReal(*Real6FromDouble(c.value), packed);
    EXPECT_EQ(packed.bytes, c.packed) << c.value;
  }
  EXPECT_EQ(Real6FromDouble(1.0)->bytes, (std::array<uint8_t, 6>{0x81, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Real6FromDouble(0.5)->bytes, (std::array<uint8_t, 6>{0x80, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Real6FromDouble(-2.0)->bytes, (std::array<uint8_t, 6>{0x82, 0, 0, 0, 0, 0x80}));
}

TEST(PackedRealTest, PackingTruncatesAndTheRoundTripIsStable) {
  Real6 tenth = *Real6FromDouble(0.1);
  PackedReal packed;
  PackReal(tenth, packed);
  Real6 back = UnpackReal(packed);
  EXPECT_NEAR(Real6ToDouble(back), 0.0999999940395355, 1e-15);
  EXPECT_LT(Real6ToDouble(back), 0.1);  // truncated, never rounded up
  EXPECT_EQ(RealToText(back, 6, 3), " 0.100");
  PackedReal again;
  // The bits lost in the first packing are already gone, so packing again gives the same bytes.
  PackReal(back, again);
  EXPECT_EQ(again, packed);
}

TEST(PackedRealTest, FourSpacesReadAsATinyPositiveNumber) {
  // The exponent byte is 0x20 and not 0, so the value is tiny but not zero.
  Real6 spaces = UnpackReal(Packed({0x20, 0x20, 0x20, 0x20}));
  EXPECT_GT(Real6ToDouble(spaces), 0.0);
  EXPECT_EQ(RealToText(spaces, 6, 3), " 0.000");
}

TEST(PackedRealTest, LongToReal6IsExactForEveryInteger) {
  EXPECT_EQ(LongToReal6(0), Real6{});
  EXPECT_EQ(Real6ToDouble(LongToReal6(200)), 200.0);
  // Written as a subtraction because 2147483648 does not fit an int.
  EXPECT_EQ(Real6ToDouble(LongToReal6(-2147483647 - 1)), -2147483648.0);
}

TEST(PackedRealTest, RealToTextRoundsHalvesAwayFromZeroAndWidens) {
  // 0.0625 is held exactly, so at three decimals it is a true half and goes to 0.063. A result
  // that rounds to zero loses its minus sign, and a width too small is exceeded.
  struct Case {
    double value;
    int width, decimals;
    std::string text;
  } cases[] = {
      {0.125, 0, 3, "0.125"},       {0.0625, 6, 3, " 0.063"},     {-0.0625, 0, 3, "-0.063"},
      {200.4, 10, 0, "       200"}, {999.9996, 3, 3, "1000.000"}, {2.5, 0, 0, "3"},
      {-0.0001, 0, 3, "0.000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RealToText(*Real6FromDouble(c.value), c.width, c.decimals), c.text) << c.value;
  }
}

TEST(PackedRealTest, OutOfRangeValuesAreRefused) {
  EXPECT_FALSE(Real6FromDouble(1e39).has_value());
  EXPECT_FALSE(Real6FromDouble(std::nan("")).has_value());
  // Too small a value is no error: it becomes zero, marked by exponent byte 0.
  EXPECT_EQ(Real6FromDouble(1e-40)->bytes[0], 0);
}

}  // namespace
}  // namespace hord
