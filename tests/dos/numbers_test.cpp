#include "dos/numbers.h"

#include <gtest/gtest.h>

namespace hord {
namespace {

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
  EXPECT_EQ(DigitsInt("40000"), -25536);
  EXPECT_EQ(DigitsInt("65536"), 0);
}

TEST(NumbersTest, Texts) {
  EXPECT_EQ(IntToText(-32768), "-32768");
  EXPECT_EQ(LongToText(123456789), "123456789");
  EXPECT_EQ(LongToText(-5), "-5");
  EXPECT_EQ(TwoDigits(105), "05");
  EXPECT_EQ(TwoDigits(7), "07");
}

}  // namespace
}  // namespace hord
