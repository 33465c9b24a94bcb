// Digit strings and number texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hord {

// The decimal number made of the text's digits alone (at most its first 128 characters; every
// other character ignored). No digits, or a number above 2,147,483,647, give 0.
int32_t DigitsValue(std::string_view text);
// `DigitsValue` as a 16-bit number: the low 16 bits, read as signed (40000 gives -25536).
int16_t DigitsInt(std::string_view text);

enum class NumberDigits { kDecimal, kDecimalOrHex };

// A whole number in the old language's syntax: leading blanks (spaces or tabs), an optional
// sign, then decimal digits or, where `digits` allows, a dollar sign and hexadecimal digits;
// nothing may follow. Nothing when the text is no number. A magnitude beyond
// `kLargestWholeNumber` is read as that, so a number too long for any bound stays beyond it.
inline constexpr int64_t kLargestWholeNumber = 999'999'999'999'999'999;
std::optional<int64_t> ParseWholeNumber(std::string_view text,
                                        NumberDigits digits = NumberDigits::kDecimal);

// Decimal text, a minus sign for negatives, no padding.
std::string IntToText(int16_t value);
std::string LongToText(int32_t value);
// The tens and units digits of a number of 0 or more.
std::string TwoDigits(int16_t value);

}  // namespace hord
