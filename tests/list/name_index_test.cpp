/*
 * Feeds account records one after another to a NameIndex and checks what it reports for each: the
 * number of the first earlier record with the same name byte for byte, and of the first that
 * matches once both are upper-cased, with 0 for none. Records are numbered from 1 in the order
 * they are noted.
 */
#include "list/name_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/data_bank.h"
#include "dos/strings.h"

namespace hord {
namespace {

// The fill comes before SetName, so bytes that SetName leaves alone hold the filler and can differ
// between records of the same name.
AccountRecord Named(const std::string& name, uint8_t filler = ' ') {
  AccountRecord record;
  record.bytes().fill(filler);
  record.SetName(name);
  return record;
}

struct Expected {
  int32_t exact_first;
  int32_t folded_first;
};

void ExpectSeen(const std::vector<AccountRecord>& records, const std::vector<Expected>& expected) {
  NameIndex index;
  for (size_t i = 0; i < records.size(); ++i) {
    const NameSeen seen = index.Note(records[i], static_cast<int32_t>(i + 1));
    EXPECT_EQ(seen.exact_first, expected[i].exact_first) << "record " << i + 1;
    EXPECT_EQ(seen.folded_first, expected[i].folded_first) << "record " << i + 1;
  }
}

TEST(NameIndexTest, FindsEarlierSpellingsAsSpeltAndUpToCase) {
  // The fourth record, "john smith", gives {2, 1}: record 2 has that very spelling, record 1 the
  // same letters in capitals.
  ExpectSeen({Named("JOHN SMITH"), Named("john smith"), Named("John Smith"), Named("john smith"),
              Named("JOHN SMITH"), Named("JOHN SMITHS")},
             {{0, 0}, {0, 1}, {0, 1}, {2, 1}, {1, 1}, {0, 0}});
}

TEST(NameIndexTest, UpperCasesAsTheAccountEditorDoes) {
  // CP437 small letters with capitals, beside bytes that have none and the neighbours of a-z.
  ExpectSeen({Named("\x84\x94\x81"), Named("\x8E\x99\x9A"), Named("`{@[\xE1"), Named("`{@[\xE1"),
              Named("azAZ09"), Named("AZAZ09")},
             {{0, 0}, {0, 1}, {0, 0}, {3, 3}, {0, 0}, {0, 5}});
}

TEST(NameIndexTest, ReadsOnlyTheNameItsLengthByteCovers) {
  AccountRecord long_length = Named("TWENTY-FIVE CHARACTERS OK");
  long_length.bytes()[0] = 200;  // counts as 25
  AccountRecord empty = Named("");
  // The trailing space makes "A NAME " a new name, and a single zero byte is a name of length 1,
  // not an empty one.
  ExpectSeen({Named("A NAME", 'x'), Named("A NAME", '\0'), Named("A NAME ", 'x'),
              Named("TWENTY-FIVE CHARACTERS OK", 'y'), long_length, empty, Named("", 'z'),
              Named(std::string(1, '\0'))},
             {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {4, 4}, {0, 0}, {6, 6}, {0, 0}});
}

TEST(NameIndexTest, KeysAreUpperCasedLikeUpperCharByteForByte) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string name(25, static_cast<char>(byte));
    const NameIndex::Key upper = NameIndex::Upper(NameIndex::KeyOf(Named(name)));
    const NameIndex::Key expected = NameIndex::KeyOf(Named(UpperString(name)));
    EXPECT_EQ(upper, expected) << byte;
  }
}

TEST(NameIndexTest, AFullBankOfDistinctNamesAndThenEachAgain) {
  NameIndex index;
  // The factor 3 takes the numbers out of counting order; they stay distinct as long as
  // kMaxRecords is not a multiple of 3.
  auto name = [](int i) { return "CALLER " + std::to_string(i * 3 % DataBank::kMaxRecords); };
  const int32_t half = DataBank::kMaxRecords / 2;
  for (int32_t i = 1; i <= half; ++i) {
    ASSERT_EQ(index.Note(Named(name(i)), i).folded_first, 0) << i;
  }
  for (int32_t i = 1; i <= half; ++i) {
    const NameSeen seen = index.Note(Named(name(i)), half + i);
    ASSERT_EQ(seen.exact_first, i);
    ASSERT_EQ(seen.folded_first, i);
  }
}

}  // namespace
}  // namespace hord
