#include "dos/numbers.h"

namespace hord {
namespace {

constexpr size_t kDigitsScanLimit = 128;
constexpr int64_t kLargestLong = 2'147'483'647;

}  // namespace

int32_t DigitsValue(std::string_view text) {
  text = text.substr(0, kDigitsScanLimit);
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    value = value * 10 + (c - '0');
    if (value > kLargestLong) return 0;  // stays above the limit whatever follows
  }
  return static_cast<int32_t>(value);
}

int16_t DigitsInt(std::string_view text) {
  uint16_t low = static_cast<uint16_t>(static_cast<uint32_t>(DigitsValue(text)) & 0xFFFF);
  return static_cast<int16_t>(low);
}

std::string IntToText(int16_t value) { return std::to_string(value); }

std::string LongToText(int32_t value) { return std::to_string(value); }

std::string TwoDigits(int16_t value) {
  int tens = value / 10 % 10;
  int units = value % 10;
  return {static_cast<char>('0' + tens), static_cast<char>('0' + units)};
}

}  // namespace hord
