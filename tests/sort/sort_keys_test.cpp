/*
 * Checks the text keys that put records in order, and the way back from a key to its record. A key
 * is an order part, then "~", then the record number in decimal. The fixture builds keys, sorts
 * them and uses the number at the end of each to fetch the name it came from, so a wrong number
 * shows up as a wrong order.
 */
#include "sort/sort_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/clock.h"

namespace hord {
namespace {

class SortKeyTest : public ::testing::Test {
 protected:
  std::string Key(SortOrder order, std::string_view name, std::string_view date, int16_t index) {
    return BuildSortKey(order, name, date, index, dates_);
  }

  // The names in the order their keys sort, for records numbered by their place in `names`.
  std::vector<std::string> Sorted(SortOrder order, const std::vector<std::string>& names,
                                  const std::vector<std::string>& dates) {
    std::vector<std::string> keys;
    // `dates` is read at the same index as `names`, so it needs at least as many entries.
    for (size_t i = 0; i < names.size(); ++i) {
      keys.push_back(Key(order, names[i], dates[i], static_cast<int16_t>(i)));
    }
    std::sort(keys.begin(), keys.end(),
              [&](const std::string& a, const std::string& b) { return KeyBefore(order, a, b); });
    std::vector<std::string> result;
    for (const std::string& key : keys) result.push_back(names[RecordNumberOfKey(key)]);
    return result;
  }

  FakeClock clock_{LocalTime{2024, 6, 1}};
  // Built from clock_, so clock_ has to stay declared above it.
  DateUnit dates_{clock_};
};

TEST_F(SortKeyTest, NameKeys) {
  using O = SortOrder;
  EXPECT_EQ(Key(O::kNameAscending, "JOHN SMITH", "901128", 17), "SMITHJOHN~17");
  // The second word leads and the first follows; the third, SMITH, is not part of the key.
  EXPECT_EQ(Key(O::kNameDescending, "MARY ANN SMITH", "901128", 3), "ANNMARY~3");
  EXPECT_EQ(Key(O::kNameAscending, "SMITH", "901128", 0), "SMITH~0");
  EXPECT_EQ(Key(O::kNameAscending, "", "901128", 5), "~5");
  EXPECT_EQ(Key(O::kNameAscending, "    ", "901128", 32767), "~32767");
  // Case is kept and runs of spaces count as one gap. The empty date does no harm because name
  // orders leave it out of the key.
  EXPECT_EQ(Key(O::kNameAscending, "  john   smith ", "", 1), "smithjohn~1");
}

TEST_F(SortKeyTest, DateKeysSpellTheYearInFull) {
  using O = SortOrder;
  EXPECT_EQ(Key(O::kDateAscending, "JOHN SMITH", "901128", 4), "19901128SMITHJOHN~4");
  EXPECT_EQ(Key(O::kDateDescending, "JOHN SMITH", "240229", 4), "20240229SMITHJOHN~4");
  EXPECT_EQ(Key(O::kDateAscending, "JOHN SMITH", "      ", 4), "        SMITHJOHN~4");
  EXPECT_EQ(Key(O::kDateAscending, "JOHN SMITH", "9a1128", 4), "  9a1128SMITHJOHN~4");
  // November has no 31st, so the date stays as typed behind two spaces, which keeps the order
  // part's date eight characters wide.
  EXPECT_EQ(Key(O::kDateAscending, "JOHN SMITH", "901131", 4), "  901131SMITHJOHN~4");
  EXPECT_EQ(Key(O::kDateAscending, "JOHN SMITH", "+61222", 4), "20061222SMITHJOHN~4");
  EXPECT_EQ(Key(O::kDateAscending, "JOHN SMITH", "-01222", 4), "20001222SMITHJOHN~4");
}

TEST_F(SortKeyTest, NameOrder) {
  std::vector<std::string> names = {"SMITH", "MARY ANN SMITH", "JOHN SMITH", "Al Smith",
                                    "ZED ADAMS"};
  std::vector<std::string> no_dates(names.size(), "      ");
  // The one-word SMITH sorts after SMITHJOHN: "~" is above every letter and digit.
  std::vector<std::string> ascending = {"ZED ADAMS", "MARY ANN SMITH", "JOHN SMITH", "SMITH",
                                        "Al Smith"};
  EXPECT_EQ(Sorted(SortOrder::kNameAscending, names, no_dates), ascending);
  // Every key differs by its record number, so descending is the exact mirror of ascending.
  std::reverse(ascending.begin(), ascending.end());
  EXPECT_EQ(Sorted(SortOrder::kNameDescending, names, no_dates), ascending);
}

TEST_F(SortKeyTest, EqualOrderPartsFollowTheIndexText) {
  std::vector<std::string> names(11, "JOHN SMITH");
  // The extra space does not change the key's SMITHJOHN; it only marks this record so that its
  // place can be seen.
  names[9] = "JOHN SMITH ";   // index 9
  names[10] = "JOHN  SMITH";  // index 10: "10" comes before "9" as text
  std::vector<std::string> dates(names.size(), "901128");
  std::vector<std::string> sorted = Sorted(SortOrder::kNameAscending, names, dates);
  EXPECT_EQ(sorted[2], "JOHN  SMITH");  // ~0, ~1, ~10, ~2 ...
  EXPECT_EQ(sorted.back(), "JOHN SMITH ");
}

TEST_F(SortKeyTest, DateOrderAcrossTheCentury) {
  // Blank gives eight spaces and 99x615 gives "  99x615", so they differ at the third character,
  // where a space is below "9". Both come before any year.
  std::vector<std::string> names = {"A NEW",     "A BLANK",   "A OLD",
                                    "B SAMEDAY", "A SAMEDAY", "A GARBAGE"};
  std::vector<std::string> dates = {"050101", "      ", "991231", "990615", "990615", "99x615"};
  std::vector<std::string> ascending = {"A BLANK",   "A GARBAGE", "A SAMEDAY",
                                        "B SAMEDAY", "A OLD",     "A NEW"};
  EXPECT_EQ(Sorted(SortOrder::kDateAscending, names, dates), ascending);
  std::reverse(ascending.begin(), ascending.end());
  EXPECT_EQ(Sorted(SortOrder::kDateDescending, names, dates), ascending);
}

TEST_F(SortKeyTest, KeysCompareAsUnsignedBytes) {
  // Compared as signed characters, 0x80 would be negative and come before "Z".
  EXPECT_TRUE(KeyBefore(SortOrder::kNameAscending, "Z~1", "\x80~0"));
  EXPECT_TRUE(KeyBefore(SortOrder::kNameAscending, "A~1", "a~0"));
  EXPECT_TRUE(KeyBefore(SortOrder::kNameAscending, "AB", "ABC"));
  EXPECT_FALSE(KeyBefore(SortOrder::kNameAscending, "AB", "AB"));
  // Equal keys must give false in both directions, since std::sort needs a strict order; a
  // descending test made by negating the ascending one would break this.
  EXPECT_FALSE(KeyBefore(SortOrder::kNameDescending, "AB", "AB"));
  EXPECT_TRUE(KeyBefore(SortOrder::kDateDescending, "B", "A"));
}

TEST(RecordNumberOfKeyTest, TakesTheDigitsAfterTheLastSeparator) {
  EXPECT_EQ(RecordNumberOfKey("SMITHJOHN~17"), 17);
  EXPECT_EQ(RecordNumberOfKey("B~9A~~3"), 3);  // a name may hold "~" itself
  EXPECT_EQ(RecordNumberOfKey("~32767"), 32767);
}

}  // namespace
}  // namespace hord
