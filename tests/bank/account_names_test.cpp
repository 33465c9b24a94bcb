#include "bank/account_names.h"

#include <gtest/gtest.h>

namespace hord {
namespace {

// As the account editor's F2 takes a typed name: only a to z are put in capitals.
TEST(SearchNameTest, CodePage437WithOnlyATozUpperCased) {
  struct Case {
    const char* typed;
    bool typed_in_cp437;
    std::string expected;
  } cases[] = {
      {"john smith", false, "JOHN SMITH"},
      {"Mary-Ann o'Neil 2", false, "MARY-ANN O'NEIL 2"},
      {"ren\u00e9 \u00c4lf", false,
       "REN\x82 \x8E"
       "LF"},                        // é stays small, as at F2
      {"\u2603", false, "?"},        // no such character in code page 437
      {"ren\x82", true, "REN\x82"},  // --cp437: the bytes as they are
      {"", false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SearchName(c.typed, c.typed_in_cp437), c.expected) << c.typed;
}

}  // namespace
}  // namespace hord
