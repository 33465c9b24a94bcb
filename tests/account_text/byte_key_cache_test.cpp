/*
 * Checks that packing gives two of the listed short keys the same value just when their bytes are
 * the same, and that the cache calls the maker once for a key and returns that value later, also
 * after growth.
 */
#include "account_text/byte_key_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace hord {
namespace {

TEST(ByteKeyCacheTest, PackKeepsLengthsAndEveryByteApart) {
  // The zero bytes are built by count, since a plain "\0" literal would become the empty string.
  const std::string keys[] = {"",
                              std::string(1, '\0'),
                              std::string(2, '\0'),
                              "1",
                              "1 ",
                              " 1",
                              "abc",
                              "abcd",
                              "abce",
                              "bbcd",
                              "abcde",
                              "abcdf",
                              "xbcde",
                              "240310",
                              "240311",
                              "340310",
                              "2403101",
                              "2403102",
                              "\xFF\xFF\xFF\xFF\xFF\xFF\xFF"};
  for (const std::string& a : keys) {
    for (const std::string& b : keys) {
      EXPECT_EQ(ByteKeyCache<int>::Pack(a) == ByteKeyCache<int>::Pack(b), a == b)
          << '"' << a << "\" and \"" << b << '"';
    }
  }
}

// Enough distinct keys to grow the table several times; each is worked out once and keeps its
// value through the growth.
TEST(ByteKeyCacheTest, WorksEachKeyOutOnceThroughGrowth) {
  ByteKeyCache<std::string> cache;
  int made = 0;
  auto make = [&](std::string_view bytes) {
    ++made;
    return "<" + std::string(bytes) + ">";
  };
  // 7919 shares no factor with 1000000, so these keys do not repeat: i = 127 gives 1005713 and so
  // "005713".
  auto key = [](int i) {
    char text[8];
    std::snprintf(text, sizeof text, "%06d", i * 7919 % 1000000);
    return std::string(text);
  };
  constexpr int kKeys = 20'000;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kKeys; ++i) {
      ASSERT_EQ(cache.Get(key(i), make), "<" + key(i) + ">") << i;
    }
    // Still 20000 after the second round, which must find each key already there.
    EXPECT_EQ(made, kKeys);
  }
}

}  // namespace
}  // namespace hord
