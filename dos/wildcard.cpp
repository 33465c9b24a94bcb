/*
 * Matches names against patterns with one left-to-right scan that both public matchers share. The
 * file-name matcher scans a second time, without the pattern's final ".*", when the first scan
 * fails on a name that has no dot.
 */
#include "dos/wildcard.h"

#include <string>

namespace hord {
namespace {

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool Match(std::string_view pattern, std::string_view name) {
  // Classic greedy match with one backtrack point for the last "*" seen.
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // The last star takes in one more character and the pattern restarts behind it: "*ab" on
      // "aab" fails at the second a, restarts there and matches.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesStars(std::string_view pattern, std::string_view text) { return Match(pattern, text); }

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (Match(pattern, name)) return true;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return Match(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

}  // namespace hord
