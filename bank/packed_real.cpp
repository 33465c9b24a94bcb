#include "bank/packed_real.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace hord {
namespace {

constexpr int kBias = 129;
constexpr int kFractionBits = 39;

// The 39 fraction bits of a Real6, byte 1 lowest.
uint64_t Fraction(const Real6& r) {
  uint64_t f = 0;
  for (int i = 4; i >= 1; --i) f = (f << 8) | r.bytes[i];
  return f | (static_cast<uint64_t>(r.bytes[5] & 0x7F) << 32);
}

// Rounds a plain decimal digit string ("123.4567...") to `decimals` places, halves away from
// zero. The string holds the exact value, so the decision is exact.
std::string RoundDecimal(std::string digits, int decimals) {
  size_t point = digits.find('.');
  size_t keep = decimals > 0 ? point + 1 + decimals : point;
  bool round_up = keep + (decimals > 0 ? 0 : 1) < digits.size() &&
                  digits[decimals > 0 ? keep : point + 1] >= '5';
  digits.resize(keep);
  if (round_up) {
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
      if (digits[i] == '.') continue;
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        break;
      }
    }
    if (i < 0) digits.insert(digits.begin(), '1');
  }
  return digits;
}

}  // namespace

Real6 UnpackReal(const PackedReal& packed) {
  Real6 r;
  r.bytes = {packed.bytes[3], 0, 0, packed.bytes[0], packed.bytes[1], packed.bytes[2]};
  return r;
}

void PackReal(const Real6& value, PackedReal& destination) {
  destination.bytes = {value.bytes[3], value.bytes[4], value.bytes[5], value.bytes[0]};
}

bool SameValue(const Real6& a, const Real6& b) {
  return a.bytes[0] == 0 ? b.bytes[0] == 0 : a == b;
}

double Real6ToDouble(const Real6& r) {
  if (r.bytes[0] == 0) return 0.0;
  double magnitude = std::ldexp(1.0 + std::ldexp(static_cast<double>(Fraction(r)), -kFractionBits),
                                r.bytes[0] - kBias);
  return (r.bytes[5] & 0x80) ? -magnitude : magnitude;
}

std::optional<Real6> Real6FromDouble(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  Real6 r;
  if (value == 0.0) return r;
  bool negative = value < 0;
  int exponent;
  double mantissa = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
  // value = 2^(exponent-1) * (2 * mantissa), with 2 * mantissa in [1, 2).
  uint64_t scaled =
      static_cast<uint64_t>(std::llround(std::ldexp(mantissa * 2.0 - 1.0, kFractionBits)));
  if (scaled >> kFractionBits) {  // rounding carried into the next power of two
    scaled = 0;
    ++exponent;
  }
  int biased = exponent - 1 + kBias;
  if (biased <= 0) return r;  // too small to show: 0
  if (biased > 255) return std::nullopt;
  r.bytes[0] = static_cast<uint8_t>(biased);
  for (int i = 1; i <= 4; ++i) r.bytes[i] = static_cast<uint8_t>(scaled >> (8 * (i - 1)));
  r.bytes[5] = static_cast<uint8_t>(((scaled >> 32) & 0x7F) | (negative ? 0x80 : 0));
  return r;
}

Real6 LongToReal6(int32_t value) {
  // Every 32-bit integer fits the 39 fraction bits exactly.
  return *Real6FromDouble(static_cast<double>(value));
}

std::string RealToText(const Real6& value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  double v = Real6ToDouble(value);
  // The exact decimal expansion of a Real6 needs at most as many places as its exponent is
  // below zero plus the fraction bits; glibc prints it exactly.
  int places = decimals + 1 + kFractionBits + kBias;
  std::vector<char> buffer(places + 64);
  std::snprintf(buffer.data(), buffer.size(), "%.*f", places, std::fabs(v));
  std::string text = RoundDecimal(buffer.data(), decimals);
  bool all_zero = text.find_first_not_of("0.") == std::string::npos;
  if (v < 0 && !all_zero) text.insert(text.begin(), '-');
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string RealText(const PackedReal& value) {
  // The shortest text that reads back as this double: a float's shortest text would do for a
  // reader that takes it as a float, but not once the value needs more than seven digits.
  char text[64];
  auto result = std::to_chars(text, text + sizeof text, Real6ToDouble(UnpackReal(value)));
  return std::string(text, result.ptr);
}

}  // namespace hord
