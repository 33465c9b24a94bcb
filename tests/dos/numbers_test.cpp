/*
 * Checks the conversions between text and numbers, where the parsers differ mainly in how they
 * treat signs, stray characters and overflow.
 */
#include "dos/numbers.h"

#include <gtest/gtest.h>

namespace hord {
namespace {

// Everything but digits is skipped, the minus sign included. A value above 2147483647 gives 0 and
// is not capped.
TEST(NumbersTest, DigitsValue) {
  struct Case {
    std::string text;
    int32_t value;
  } cases[] = {
      {"12-34-56", 123456},
      {"letters", 0},
      {"", 0},
      {"99999999999", 0},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"-25", 25},
      {"0000000000000000000042", 42},
      {std::string(128, 'x') + "7", 0},  // only the first 128 characters count
  };
  for (const Case& c : cases) EXPECT_EQ(DigitsValue(c.text), c.value) << c.text;
}

TEST(NumbersTest, DigitsIntKeepsTheLow16Bits) {
  EXPECT_EQ(DigitsInt("32767"), 32767);
  // 40000 - 65536 = -25536.
  EXPECT_EQ(DigitsInt("40000"), -25536);
  EXPECT_EQ(DigitsInt("65536"), 0);
}

// The sign comes before the `$`, and blanks may lead but not trail. Unlike `DigitsValue`, a stray
// character makes the whole text no number, and overflow stops at the largest value of that sign.
TEST(NumbersTest, WholeNumbersInTheOldSyntax) {
  using D = NumberDigits;
  struct Case {
    std::string_view text;
    D digits;
    std::optional<int64_t> value;
  } cases[] = {
      {"42", D::kDecimal, 42},
      {" \t+7", D::kDecimal, 7},
      {"-0", D::kDecimal, 0},
      {"-12", D::kDecimal, -12},
      {"$1F", D::kDecimalOrHex, 31},
      {"-$a", D::kDecimalOrHex, -10},
      {"$1F", D::kDecimal, std::nullopt},
      {"1F", D::kDecimalOrHex, std::nullopt},
      {"", D::kDecimal, std::nullopt},
      {"+", D::kDecimal, std::nullopt},
      {"$", D::kDecimalOrHex, std::nullopt},
      {"1 ", D::kDecimal, std::nullopt},
      {"1-", D::kDecimal, std::nullopt},
      {"--1", D::kDecimal, std::nullopt},
      {"123456789012345678901234", D::kDecimal, kLargestWholeNumber},
      {"-$FFFFFFFFFFFFFFFFFFFF", D::kDecimalOrHex, -kLargestWholeNumber},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseWholeNumber(c.text, c.digits), c.value) << c.text;
}

TEST(NumbersTest, Texts) {
  EXPECT_EQ(IntToText(-32768), "-32768");
  EXPECT_EQ(LongToText(123456789), "123456789");
  EXPECT_EQ(LongToText(-5), "-5");
  // The last two digits are kept, so 105 loses its hundreds.
  EXPECT_EQ(TwoDigits(105), "05");
  EXPECT_EQ(TwoDigits(7), "07");
}

}  // namespace
}  // namespace hord
