/*
 * Turns text into numbers and numbers into text. One reader picks the digits out of whatever
 * surrounds them and falls back to 0, and the 16-bit form is cut from its result. The other takes
 * the text only as one well-formed number and otherwise returns nothing, so its callers can tell a
 * bad text from a zero.
 */
#include "dos/numbers.h"

#include <algorithm>

namespace hord {
namespace {

constexpr size_t kDigitsScanLimit = 128;
constexpr int64_t kLargestLong = 2'147'483'647;

// The value of one digit in the base, -1 for a character that is none.
int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int32_t DigitsValue(std::string_view text) {
  text = text.substr(0, kDigitsScanLimit);
  int64_t value = 0;
  for (char c : text) {
    // Skipped characters do not end the number: "1,2a3" gives 123.
    if (c < '0' || c > '9') continue;
    value = value * 10 + (c - '0');
    if (value > kLargestLong) return 0;  // stays above the limit whatever follows
  }
  return static_cast<int32_t>(value);
}

std::optional<int64_t> ParseWholeNumber(std::string_view text, NumberDigits digits) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int base = 10;
  if (digits == NumberDigits::kDecimalOrHex && at < text.size() && text[at] == '$') {
    base = 16;
    ++at;
  }
  // A sign or a dollar sign with no digit after it is no number, just like an empty text.
  if (at == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; at < text.size(); ++at) {
    int digit = DigitValue(text[at], base);
    if (digit < 0) return std::nullopt;
    // Capped before it could pass the limit, so 64 bits never overflow.
    value =
        value > (kLargestWholeNumber - digit) / base ? kLargestWholeNumber : value * base + digit;
  }
  return negative ? -value : value;
}

int16_t DigitsInt(std::string_view text) {
  // 70000 keeps 70000 - 65536 = 4464.
  uint16_t low = static_cast<uint16_t>(static_cast<uint32_t>(DigitsValue(text)) & 0xFFFF);
  return static_cast<int16_t>(low);
}

std::string IntToText(int16_t value) { return std::to_string(value); }

std::string LongToText(int32_t value) { return std::to_string(value); }

std::string TwoDigits(int16_t value) {
  // Hundreds are dropped and small numbers padded: 123 gives "23", 5 gives "05".
  int tens = value / 10 % 10;
  int units = value % 10;
  return {static_cast<char>('0' + tens), static_cast<char>('0' + units)};
}

}  // namespace hord
