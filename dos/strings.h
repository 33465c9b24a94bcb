// String and file-name routines shared by both programs. Strings are CP437 bytes in a
// std::string standing for the old counted strings; lengths are as the routines state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hord {

// Leading and trailing spaces (code 32 only) removed.
std::string TrimBoth(std::string_view text);
// Trailing characters with codes 0 to 32 removed, in place.
void TrimRight(std::string& text);
// Exactly `width` characters: the text (cut to 80 first) padded with spaces or cut; a width
// above 80 counts as 80, a width of 0 or less gives the empty string.
std::string PadRight(std::string_view text, int16_t width);

// a-z to A-Z in place; every other byte unchanged.
void UpperCase(std::string& text);
// a-z to A-Z, and the accented small letters of CP437 (codes 129 to 167) to their capitals
// or base letters; all else unchanged.
uint8_t UpperChar(uint8_t c);
std::string UpperString(std::string_view text);

struct ExtensionDotResult {
  bool starts_extension;  // the last dot has no directory separator after it
  uint16_t position;      // 1-based position of the last dot, 0 when the name has none
};
// Finds the name's last dot. On this host '/' separates directories just as '\' does.
ExtensionDotResult ExtensionDot(std::string_view name);
// Replaces the name's extension, or appends a dot and the extension when it has none. The
// empty name stays empty.
std::string SetExtension(std::string_view name, std::string_view extension);

}  // namespace hord
