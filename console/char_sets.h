// The sets of characters the field editors accept.
#pragma once

#include <string_view>

namespace hord {

// Every character of code page 437 from 32 (space) to 254, the accented letters, box lines and
// symbols above 127 included; not the control codes below 32, nor 127 and 255.
std::string_view PrintableSet();
// Capital letters, digits and the punctuation DOS allows in file names: no space, quotation
// mark, asterisk, comma, slash, semicolon, angle brackets, equals sign, question mark,
// backquote, vertical bar or small letter.
std::string_view FileNameSet();
inline constexpr std::string_view kSignedDigitSet = "0123456789-";
inline constexpr std::string_view kDigitSet = "0123456789";
inline constexpr std::string_view kRealSet = "0123456789.E-";

}  // namespace hord
