// Numbers formatted by a picture such as "###,###" for the report lines.
//
// The number field is the first run of the picture characters "#@*$-+,."; everything else is
// literal text copied unchanged. In the field:
//   #  digit place, unused places on the left are spaces
//   @  digit place; any @ makes the fill "0" and turns the floating dollar off
//   *  digit place; any * makes the fill "*"
//   $  digit place; any $ puts "$" directly in front of the first digit
//   , .  separators: the last one is the decimal point, earlier ones thousands separators
//   -  sign place: "-" for a negative number, a space otherwise
//   +  sign place: "-" for a negative number, "+" otherwise
// Without a sign place a negative number with space fill gets a floating minus; with "*" or
// "@" fill it is shown without sign. A number too wide for the field turns every digit place
// into "*".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hord {

// The picture with its number field filled in; same length as the picture. Ties in rounding
// to the shown decimals go as the host's printf rounds them.
std::string FormatPicture(std::string_view picture, double value);
// The same with no decimals: every "," of a field that ends the picture is a thousands
// separator.
std::string FormatPictureLong(std::string_view picture, int32_t value);

}  // namespace hord
