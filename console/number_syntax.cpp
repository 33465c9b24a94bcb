/*
 * Checks a typed real by hand, then leaves the conversion to from_chars. The scan comes first
 * because from_chars alone would also take texts such as "inf" or "5.". One index passes through
 * the helpers, each leaving it at the first character it did not take.
 */
#include "console/number_syntax.h"

#include <charconv>
#include <cmath>
#include <string>

namespace hord {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips leading blanks and a sign; true when the sign was a minus.
bool SkipBlanksAndSign(std::string_view text, size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) return text[at++] == '-';
  return false;
}

// Skips digits; false when there is none.
bool SkipDigits(std::string_view text, size_t& at) {
  size_t start = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at > start;
}

}  // namespace

std::optional<double> ParseRealNumber(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  size_t number_start = at;
  // The sign's answer is not needed here: number_start lies before the sign, so a minus stays in
  // the text to be converted.
  SkipBlanksAndSign(text, at);
  if (!SkipDigits(text, at)) return std::nullopt;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!SkipDigits(text, at)) return std::nullopt;
  }
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!SkipDigits(text, at)) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  std::string number(text.substr(number_start));
  // from_chars takes a minus but no plus, so " +1.5E3" is handed over as "1.5E3" and gives 1500.
  if (number[0] == '+') number.erase(0, 1);
  double value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace hord
