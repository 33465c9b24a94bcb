/*
 * Checks NthWord and WordStart on one table, as both must agree on where a word lies.
 */
#include "sort/words.h"

#include <gtest/gtest.h>

namespace hord {
namespace {

// `start` counts from 1; 0 with an empty `word` means there is no such word.
struct WordCase {
  uint8_t n;
  std::string text;
  std::string delimiters;
  uint16_t start;
  std::string word;
};

TEST(WordsTest, NthWordAndItsStart) {
  // MARY is preceded by two spaces and followed by three, so ANN starts at 2 + 4 + 3 + 1 = 10. The
  // NUL case needs explicit lengths, as a C string would end there.
  const WordCase cases[] = {
      {2, "JOHN SMITH", " ", 6, "SMITH"},
      {1, "JOHN SMITH", " ", 1, "JOHN"},
      {3, "JOHN SMITH", " ", 0, ""},
      {1, "   ", " ", 0, ""},
      {1, "", " ", 0, ""},
      {0, "JOHN SMITH", " ", 0, ""},
      {2, "  MARY   ANN SMITH ", " ", 10, "ANN"},  // leading and repeated delimiters
      {2, "/DAYS:30", ":", 7, "30"},
      {2, "/DAYS", ":", 0, ""},
      {2, "/ORDER::DATE:X", ":", 9, "DATE"},  // a run of colons is one delimiter
      {2, "SMITHJOHN~17", "~", 11, "17"},
      {2, "A,B;C", ",;", 3, "B"},
      {2, std::string("A\0B", 3), std::string("\0", 1), 3, "B"},
      {2, "X\xFFY", "\xFF", 3, "Y"},
  };
  for (const WordCase& c : cases) {
    DelimiterSet set = Delimiters(c.delimiters);
    // A uint8_t would print as a character, hence the int.
    EXPECT_EQ(WordStart(c.n, c.text, set), c.start) << c.text << " #" << int{c.n};
    EXPECT_EQ(NthWord(c.n, c.text, set), c.word) << c.text << " #" << int{c.n};
  }
}

}  // namespace
}  // namespace hord
