// Words of a string by a set of delimiter characters.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace hord {

// Any of the 256 character codes may be a delimiter.
using DelimiterSet = std::bitset<256>;
DelimiterSet Delimiters(std::string_view characters);

// 1-based position of the first character of the n-th word, 0 when there is none. Leading,
// trailing and repeated delimiters never make empty words; n = 0 gives 0.
uint16_t WordStart(uint8_t n, std::string_view text, const DelimiterSet& delimiters);
// The n-th word, empty when there is none.
std::string NthWord(uint8_t n, std::string_view text, const DelimiterSet& delimiters);
// The same, in place in `text`.
std::string_view NthWordIn(uint8_t n, std::string_view text, const DelimiterSet& delimiters);

}  // namespace hord
