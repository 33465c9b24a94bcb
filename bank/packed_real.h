// The two floating-point forms of the fractional charges: `Real6`, the 6-byte real in which
// they are computed and edited, and `PackedReal`, the 4-byte form the account record stores.
//
// Real6: byte 0 exponent biased by 129 (0 means the value 0), bytes 1-4 fraction bits 0-31
// (byte 1 lowest), byte 5 bits 0-6 fraction bits 32-38 and bit 7 the sign.
// Value = (-1)^sign * 2^(e-129) * (1 + fraction / 2^39).
// PackedReal: bytes 0-2 are Real6 bytes 3-5, byte 3 the exponent; the 16 lowest fraction bits
// are not stored.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace hord {

// Compares bytes; SameValue compares values.
struct Real6 {
  std::array<uint8_t, 6> bytes{};
  bool operator==(const Real6&) const = default;
};

struct PackedReal {
  std::array<uint8_t, 4> bytes{};
  bool operator==(const PackedReal&) const = default;
};

Real6 UnpackReal(const PackedReal& packed);
// Drops the 16 lowest fraction bits (truncation toward zero, never rounding).
void PackReal(const Real6& value, PackedReal& destination);

// Fixed-point text rounded to `decimals` places (halves away from zero), right-aligned in
// `width` columns, longer when the number needs more room.
std::string RealToText(const Real6& value, int width, int decimals);

// True when both hold the same value. Every real whose exponent byte is 0 is the value 0,
// whatever its other bytes hold (a negative zero too); any other value has one form only.
bool SameValue(const Real6& a, const Real6& b);

// The exact value of a Real6.
double Real6ToDouble(const Real6& value);
// The nearest Real6 of a double; values too small to show become 0, values beyond the Real6
// range (about 1.7e38) or not numbers give nothing.
std::optional<Real6> Real6FromDouble(double value);
// The integer exactly as a Real6.
Real6 LongToReal6(int32_t value);

// The shortest decimal that reads back as the stored value, as a double or a float.
std::string RealText(const PackedReal& value);

}  // namespace hord
