#include "bank/name_match.h"

#include <gtest/gtest.h>

namespace hord {
namespace {

// The typed text in code page 437, and its F2 form: only a to z are put in capitals.
TEST(TypedNameTest, CodePage437AndTheEditorsUpperCasedForm) {
  struct Case {
    const char* typed;
    bool typed_in_cp437;
    std::string cp437;
    std::string upper_cased;
  } cases[] = {
      {"john smith", false, "john smith", "JOHN SMITH"},
      {"Mary-Ann o'Neil 2", false, "Mary-Ann o'Neil 2", "MARY-ANN O'NEIL 2"},
      {"ren\u00e9 \u00c4lf", false,
       "ren\x82 \x8E"
       "lf",
       "REN\x82 \x8E"
       "LF"},                                   // é stays small
      {"\u2603", false, "?", "?"},              // no such character in code page 437
      {"ren\x82", true, "ren\x82", "REN\x82"},  // --cp437: the bytes as they are
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    TypedName name(c.typed, c.typed_in_cp437);
    EXPECT_EQ(name.cp437(), c.cp437) << c.typed;
    EXPECT_EQ(name.upper_cased(), c.upper_cased) << c.typed;
  }
}

TEST(TypedNameTest, FindsByTheClosestStep) {
  struct Case {
    const char* typed;
    std::string stored;
    NameStep step;
  } cases[] = {
      {"The Wanderer", "The Wanderer", NameStep::kExact},
      {"the wanderer", "THE WANDERER", NameStep::kUpperCased},
      {"the wanderer", "The Wanderer", NameStep::kCaseIgnored},
      {"THE WANDERER", "the wanderer", NameStep::kCaseIgnored},
      {"the wanderer", "the wanderer ", NameStep::kNone},  // the whole name or nothing
      {"the wanderer", "the wandere", NameStep::kNone},
      {"*", "*", NameStep::kNone},  // a deleted record is no account
      // Each of code page 437's letter pairs, both ways.
      {"\u00e7\u00e4\u00e5\u00e9\u00e6\u00f6\u00fc\u00f1", "\x80\x8E\x8F\x90\x92\x99\x9A\xA5",
       NameStep::kCaseIgnored},
      {"\u00c7\u00c4\u00c5\u00c9\u00c6\u00d6\u00dc\u00d1", "\x87\x84\x86\x82\x91\x94\x81\xA4",
       NameStep::kCaseIgnored},
      {"ren\u00e9", "REN\x82", NameStep::kUpperCased},  // F2 leaves é small
      {"ren\u00e9", "REN\x90", NameStep::kCaseIgnored},
      // Letters without a pair, and signs, are themselves alone.
      {"\u00e0", "A", NameStep::kNone},  // à is no a
      {"\u00ff", "Y", NameStep::kNone},  // ÿ has no capital in code page 437
      {"[", "{", NameStep::kNone},       // 5B and 7B differ by the case bit, no letters
      {"@", "`", NameStep::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TypedName(c.typed, false).Match(c.stored), c.step) << c.typed << " / " << c.stored;
  }
}

struct Offered {
  std::string stored;
  int64_t record;
};

NameLookup Look(const char* typed, std::initializer_list<Offered> records) {
  NameLookup lookup(TypedName(typed, false));
  for (const Offered& r : records) lookup.Offer(r.stored, r.record);
  return lookup;
}

TEST(NameLookupTest, CopiesOfOneStoredNameAreOneAccount) {
  NameLookup lookup = Look("the wanderer", {{"The Wanderer", 1}, {"JOHN", 2}, {"The Wanderer", 7}});
  ASSERT_EQ(lookup.outcome(), NameLookup::Outcome::kFound);
  EXPECT_EQ(lookup.found().stored_name, "The Wanderer");
  EXPECT_EQ(lookup.found().records, (std::vector<int64_t>{1, 7}));
}

TEST(NameLookupTest, AnExactNameDecidesAndAnyOtherCaseMustFindOneNameAlone) {
  struct Case {
    const char* typed;
    NameLookup::Outcome outcome;
    std::string found;
  } cases[] = {
      {"The Wanderer", NameLookup::Outcome::kFound, "The Wanderer"},
      {"THE WANDERER", NameLookup::Outcome::kFound, "THE WANDERER"},
      {"the wanderer", NameLookup::Outcome::kAmbiguous, ""},  // F2's form is no exact name
      {"tHE wANDERER", NameLookup::Outcome::kAmbiguous, ""},
      {"nobody", NameLookup::Outcome::kNone, ""},
  };
  for (const Case& c : cases) {
    NameLookup lookup = Look(c.typed, {{"The Wanderer", 3}, {"*", 4}, {"THE WANDERER", 5}});
    ASSERT_EQ(lookup.outcome(), c.outcome) << c.typed;
    if (c.outcome == NameLookup::Outcome::kFound) {
      EXPECT_EQ(lookup.found().stored_name, c.found);
    }
    if (c.outcome == NameLookup::Outcome::kAmbiguous) {
      ASSERT_EQ(lookup.candidates().size(), 2u);
      EXPECT_EQ(lookup.candidates()[0].stored_name, "The Wanderer");
      EXPECT_EQ(lookup.candidates()[1].stored_name, "THE WANDERER");
    }
  }
}

TEST(NameLookupTest, DeletedRecordsAreNoAccount) {
  EXPECT_EQ(Look("*", {{"*", 0}, {"*", 1}}).outcome(), NameLookup::Outcome::kNone);
}

}  // namespace
}  // namespace hord
