/*
 * Words are the stretches between delimiters, with a run of delimiters counting as one, so an
 * empty word is never found.
 */
#include "sort/words.h"

#include "dos/strings.h"

namespace hord {
namespace {

// Without the cast, a byte above 127 could turn negative where char is signed and index far
// outside the set.
bool IsDelimiter(const DelimiterSet& delimiters, char c) {
  return delimiters.test(static_cast<uint8_t>(c));
}

}  // namespace

DelimiterSet Delimiters(std::string_view characters) {
  DelimiterSet set;
  for (char c : characters) set.set(static_cast<uint8_t>(c));
  return set;
}

// The position counts from 1, leaving 0 for no such word or n = 0: "/DAYS:30" split at ":" gives 7
// for n = 2.
uint16_t WordStart(uint8_t n, std::string_view text, const DelimiterSet& delimiters) {
  size_t count = 0;
  size_t i = 0;
  while (i < text.size() && count != n) {
    while (i < text.size() && IsDelimiter(delimiters, text[i])) ++i;
    if (i == text.size()) break;
    if (++count == n) return static_cast<uint16_t>(i + 1);
    while (i < text.size() && !IsDelimiter(delimiters, text[i])) ++i;
  }
  return 0;
}

std::string NthWord(uint8_t n, std::string_view text, const DelimiterSet& delimiters) {
  return std::string(NthWordIn(n, text, delimiters));
}

// The view points into `text` and must not outlive it.
std::string_view NthWordIn(uint8_t n, std::string_view text, const DelimiterSet& delimiters) {
  uint16_t start = WordStart(n, text, delimiters);
  if (start == 0) return {};
  size_t end = start - 1;
  while (end < text.size() && !IsDelimiter(delimiters, text[end])) ++end;
  return text.substr(start - 1, end - (start - 1));
}

}  // namespace hord
