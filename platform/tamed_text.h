// Text from outside the programs (the environment, the password database) made fit for a log
// line that a terminal will show: valid UTF-8 with nothing in it that acts.
#pragma once

#include <string>
#include <string_view>

namespace hord {

// `text` as UTF-8 with '?' in place of each byte that is not part of a valid sequence (an
// overlong form, a surrogate, a code point past U+10FFFF), and of each character that acts
// instead of showing: the C0 and C1 controls and DEL, the line and paragraph separators
// (U+2028, U+2029), and the marks that turn or hide text (U+200B to U+200F, U+202A to U+202E,
// U+2060 to U+2069, U+FEFF).
std::string TamedUtf8(std::string_view text);

}  // namespace hord
