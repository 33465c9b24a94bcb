/*
 * Checks that a sort key built from an account's name, date and record number has the expected
 * text, sorts in the expected order and gives the record number back. The base fixture holds a
 * fixed clock and the date reader built on it, and its helpers either show a key's text or sort a
 * list of names through their keys. The first tests compare against texts and orders written out
 * by hand. The later ones use a derived fixture that builds the same key as a plain string, and
 * demand that sorting by keys and sorting by strings give the same sequence in the four orders.
 */
#include "sort/sort_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "dos/numbers.h"
#include "platform/clock.h"
#include "sort/words.h"

namespace hord {
namespace {

class SortKeyTest : public ::testing::Test {
 protected:
  std::string Key(SortOrder order, std::string_view name, std::string_view date, int16_t index) {
    return std::string(SortKey(order, name, date, index, dates_).Text());
  }

  // The names in the order their keys sort, for records numbered by their place in `names`.
  std::vector<std::string> Sorted(SortOrder order, const std::vector<std::string>& names,
                                  const std::vector<std::string>& dates) {
    // The keys carry no pointer back to the names: the place `i` goes in as the record number, and
    // RecordNumber() leads from the sorted key back to its name.
    std::vector<SortKey> keys;
    for (size_t i = 0; i < names.size(); ++i) {
      keys.emplace_back(order, names[i], dates[i], static_cast<int16_t>(i), dates_);
    }
    const SortKeyBefore before(order);
    std::sort(keys.begin(), keys.end(),
              [&](const SortKey& a, const SortKey& b) { return before(a.data(), b.data()); });
    std::vector<std::string> result;
    for (const SortKey& key : keys) result.push_back(names[key.RecordNumber()]);
    return result;
  }

  // Must stay above dates_, which is constructed from it: members are initialized in the order
  // they are declared.
  FakeClock clock_{LocalTime{2024, 6, 1}};
  DateUnit dates_{clock_};
};

TEST_F(SortKeyTest, NameKeys) {
  using O = SortOrder;
  // The second word comes first, then the first word, "~" and the record number. Words after the
  // second are dropped, so MARY ANN SMITH below gives ANNMARY.
  EXPECT_EQ(Key(O::kNameAscending, "JOHN SMITH", "901128", 17), "SMITHJOHN~17");
  EXPECT_EQ(Key(O::kNameDescending, "MARY ANN SMITH", "901128", 3), "ANNMARY~3");
  EXPECT_EQ(Key(O::kNameAscending, "SMITH", "901128", 0), "SMITH~0");
  EXPECT_EQ(Key(O::kNameAscending, "", "901128", 5), "~5");
  // A name of spaces has no words, so the key is "~" and the number alone, here with the largest
  // int16_t.
  EXPECT_EQ(Key(O::kNameAscending, "    ", "901128", 32767), "~32767");
  EXPECT_EQ(Key(O::kNameAscending, "  john   smith ", "", 1), "smithjohn~1");
}

TEST_F(SortKeyTest, DateKeysSpellTheYearInFull) {
  using O = SortOrder;
  EXPECT_EQ(Key(O::kDateAscending, "JOHN SMITH", "901128", 4), "19901128SMITHJOHN~4");
  EXPECT_EQ(Key(O::kDateDescending, "JOHN SMITH", "240229", 4), "20240229SMITHJOHN~4");
  EXPECT_EQ(Key(O::kDateAscending, "JOHN SMITH", "      ", 4), "        SMITHJOHN~4");
  // A date that can't be read keeps its six characters behind two spaces. That makes it as wide as
  // a full date, so the name starts at the same place, and the spaces sort it before any year.
  EXPECT_EQ(Key(O::kDateAscending, "JOHN SMITH", "9a1128", 4), "  9a1128SMITHJOHN~4");
  // Six digits are not enough: November has no 31st, so this counts as unreadable too.
  EXPECT_EQ(Key(O::kDateAscending, "JOHN SMITH", "901131", 4), "  901131SMITHJOHN~4");
  // A sign in the first place is read as part of the year: +6 gives 2006, and -0 in the next case
  // gives 2000.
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
  // Plain reversal is a fair expectation only because the record number makes each key unique,
  // leaving no ties.
  std::reverse(ascending.begin(), ascending.end());
  EXPECT_EQ(Sorted(SortOrder::kNameDescending, names, no_dates), ascending);
}

TEST_F(SortKeyTest, EqualOrderPartsFollowTheIndexText) {
  // The extra spaces in two of the names don't reach the key. They only let the result show where
  // records 9 and 10 landed.
  std::vector<std::string> names(11, "JOHN SMITH");
  names[9] = "JOHN SMITH ";   // index 9
  names[10] = "JOHN  SMITH";  // index 10: "10" comes before "9" as text
  std::vector<std::string> dates(names.size(), "901128");
  std::vector<std::string> sorted = Sorted(SortOrder::kNameAscending, names, dates);
  EXPECT_EQ(sorted[2], "JOHN  SMITH");  // ~0, ~1, ~10, ~2 ...
  EXPECT_EQ(sorted.back(), "JOHN SMITH ");
}

TEST_F(SortKeyTest, DateOrderAcrossTheCentury) {
  std::vector<std::string> names = {"A NEW",     "A BLANK",   "A OLD",
                                    "B SAMEDAY", "A SAMEDAY", "A GARBAGE"};
  std::vector<std::string> dates = {"050101", "      ", "991231", "990615", "990615", "99x615"};
  std::vector<std::string> ascending = {"A BLANK",   "A GARBAGE", "A SAMEDAY",
                                        "B SAMEDAY", "A OLD",     "A NEW"};
  // The blank date is eight spaces in the key and sorts before "  99x615". 050101 becomes 2005 and
  // follows 1999, and the two accounts of 990615 are settled by SAMEDAYA against SAMEDAYB.
  EXPECT_EQ(Sorted(SortOrder::kDateAscending, names, dates), ascending);
  std::reverse(ascending.begin(), ascending.end());
  EXPECT_EQ(Sorted(SortOrder::kDateDescending, names, dates), ascending);
}

TEST_F(SortKeyTest, KeysCompareAsUnsignedBytes) {
  using O = SortOrder;
  auto before = [&](O order, std::string_view a, int16_t a_index, std::string_view b,
                    int16_t b_index) {
    // Both keys are temporaries that live until the end of this full expression, so their data()
    // must not be kept beyond it.
    return SortKeyBefore(order)(SortKey(order, a, "      ", a_index, dates_).data(),
                                SortKey(order, b, "      ", b_index, dates_).data());
  };
  // Compared as signed chars, \x80 would be negative and come before Z.
  EXPECT_TRUE(before(O::kNameAscending, "Z", 1, "\x80", 0));  // Z~1 before \x80~0
  EXPECT_TRUE(before(O::kNameAscending, "A", 1, "a", 0));
  EXPECT_TRUE(before(O::kNameAscending, "ABC", 1, "AB", 1));  // "~" is above "C"
  EXPECT_TRUE(before(O::kNameAscending, "A", 1, "A", 10));    // A~1 begins A~10
  EXPECT_FALSE(before(O::kNameAscending, "AB", 1, "AB", 1));
  // Descending has to swap the operands, not negate the ascending answer: negation would put equal
  // keys before each other, which std::sort does not allow.
  EXPECT_FALSE(before(O::kNameDescending, "AB", 1, "AB", 1));
  EXPECT_TRUE(before(O::kDateDescending, "B", 1, "A", 1));
}

TEST_F(SortKeyTest, CarriesItsRecordNumber) {
  // The values straddle the step from one digit to two and from one byte to two.
  for (int16_t index : {0, 3, 9, 10, 255, 256, 32766}) {
    // A name may hold "~" itself.
    EXPECT_EQ(SortKey(SortOrder::kNameAscending, "B~9A~~3", "", index, dates_).RecordNumber(),
              index);
  }
}

// The text key as it was built before the sort took fixed-width keys: words with NthWord, the
// date through snprintf, the index through IntToText; ordered as strings.
class TextKeyOrderTest : public SortKeyTest {
 protected:
  std::string TextKey(SortOrder order, const std::string& name, const std::string& date,
                      int16_t index) {
    static const DelimiterSet kSpace = Delimiters(" ");
    std::string key;
    if (order == SortOrder::kDateAscending || order == SortOrder::kDateDescending) {
      int32_t day_number = dates_.PictureDayNumber(kStoredDatePicture, date);
      if (day_number == kInvalidDay) {
        key = "  " + date;
      } else {
        CalendarDate d = DateOfDayNumber(day_number);
        char text[32];
        std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
        key = text;
      }
    }
    // NthWord gives nothing for a missing word, so a one-word name contributes just that word.
    return key + NthWord(2, name, kSpace) + NthWord(1, name, kSpace) + "~" + IntToText(index);
  }

  struct Account {
    std::string name;
    std::string date;
    int16_t index;
  };

  // Both orders of the accounts, as lists of their places.
  void ExpectSameOrder(const std::vector<Account>& accounts) {
    // No two accounts in the list may have the same key text, since std::sort leaves the order of
    // equal elements open and the two lists could then differ.
    for (SortOrder order : {SortOrder::kNameAscending, SortOrder::kNameDescending,
                            SortOrder::kDateAscending, SortOrder::kDateDescending}) {
      const bool descending =
          order == SortOrder::kNameDescending || order == SortOrder::kDateDescending;
      std::vector<std::string> texts;
      std::vector<SortKey> keys;
      for (const Account& a : accounts) {
        texts.push_back(TextKey(order, a.name, a.date, a.index));
        keys.emplace_back(order, a.name, a.date, a.index, dates_);
        // A mismatch returns from this helper only, before any sorting; the test that called it
        // carries on.
        ASSERT_EQ(keys.back().Text(), texts.back()) << a.index;
      }
      std::vector<size_t> by_text(accounts.size());
      std::iota(by_text.begin(), by_text.end(), 0);
      std::vector<size_t> by_key = by_text;
      std::sort(by_text.begin(), by_text.end(), [&](size_t a, size_t b) {
        // std::string compares chars as unsigned, the order expected of the keys.
        return descending ? texts[b] < texts[a] : texts[a] < texts[b];
      });
      const SortKeyBefore before(order);
      std::sort(by_key.begin(), by_key.end(),
                [&](size_t a, size_t b) { return before(keys[a].data(), keys[b].data()); });
      EXPECT_EQ(by_key, by_text) << "order " << static_cast<int>(order);
    }
  }
};

TEST_F(TextKeyOrderTest, TrickyAccountsSortAsTheirTextKeys) {
  using namespace std::string_literals;
  // Record number 1 appears twice, but under different names, so the keys still differ. The s
  // suffix keeps zero bytes that a plain literal would end at.
  ExpectSameOrder({
      {"JOHN SMITH", "901128", 9},
      {"JOHN SMITH", "901128", 10},  // "10" before "9"
      {"JOHN SMITH", "901128", 100},
      {"SMITH", "901128", 1},  // SMITH~1 after SMITHJOHN~...: "~" is 7E
      {"SMITHJOHN", "901128", 2},
      {"SMITH\x7f", "901128", 3},  // name bytes of 7F and above come after "~"
      {"SMITH\x80", "901128", 4},
      {"SMITH\xff", "901128", 5},
      {"SMITH~", "901128", 6},  // a "~" of the name's own
      {"SMITH~1", "901128", 7},
      {"A\0B"s, "901128", 8},  // a zero byte, as the fill is
      {"A", "901128", 1000},
      {"A", "901128", 1},
      {"A", "901128", 10000},
      {"", "      ", 11},
      {"    ", "      ", 12},
      {"MARY ANN SMITH", "      ", 13},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "991231", 32766},  // the longest name and index
      {"Z Y", "050101", 14},
      {"Z Y", "99x615", 15},
      {"Z Y", "9\0\0\0\0\0"s, 16},
      {"Z Y", "000229", 17},
      {"Z Y", "+61222", 18},
  });
}

TEST_F(TextKeyOrderTest, RandomAccountsSortAsTheirTextKeys) {
  // The zero byte is added on its own because construction from a literal stops at the first one.
  const std::string alphabet = std::string("AZaz09 ~\x7f\x80\xff\x01") + '\0';
  // Besides the blank, 9a1128 and 230229 (2023 was no leap year) take the unreadable path.
  const std::vector<std::string> dates = {"901128", "      ", "000101", "991231",
                                          "9a1128", "240229", "230229", "050607"};
  std::mt19937 random(25);
  std::vector<int16_t> indexes(32767);
  std::iota(indexes.begin(), indexes.end(), 0);
  // Shuffling 0 to 32766 and taking the first 3000 gives numbers without repeats, so equal names
  // and dates never make equal keys.
  std::shuffle(indexes.begin(), indexes.end(), random);
  std::vector<Account> accounts;
  for (int16_t index : std::vector<int16_t>(indexes.begin(), indexes.begin() + 3000)) {
    std::string name;
    // Lengths run from 0 to 25. About one name in 26 is empty, so many keys differ only in date or
    // number.
    for (size_t n = random() % 26; n > 0; --n) name += alphabet[random() % alphabet.size()];
    accounts.push_back({name, dates[random() % dates.size()], index});
  }
  ExpectSameOrder(accounts);
}

}  // namespace
}  // namespace hord
