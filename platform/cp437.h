// Code page 437, the character set of every record, file and screen text of the system, and its
// Unicode forms for a modern terminal or log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hord {

// The Unicode glyph of a CP437 byte as the PC screen showed it: control codes as their symbols
// (1 is a smiling face), 0 and 255 as a space.
char32_t Cp437Glyph(uint8_t byte);

// A plain-ASCII stand-in for terminals without UTF-8: the byte itself for 32..126, '+', '-', '|'
// for box drawing, '#' for shades and blocks, the base letter for accented letters, '?' else.
char Cp437Ascii(uint8_t byte);

// The byte as it may go to a terminal that speaks CP437: itself for the characters (32 to 126,
// 128 to 254), a space for 0 and 255, and for the control codes, whose glyphs such a terminal
// cannot be sent, the ASCII stand-in.
char Cp437Printable(uint8_t byte);

// Appends the UTF-8 encoding of a code point.
void AppendUtf8(std::string& out, char32_t code_point);

// Every byte as its glyph in UTF-8 (control codes included).
std::string Cp437ToUtf8(std::string_view bytes);
// The same, appended to `out`; and the number of bytes it appends, to size a long text once.
void AppendCp437AsUtf8(std::string& out, std::string_view bytes);
size_t Utf8SizeOfCp437(std::string_view bytes);

// UTF-8 text back to CP437 bytes; characters that CP437 lacks, and bytes that are not valid
// UTF-8, become '?'. Plain ASCII passes unchanged.
std::string Utf8ToCp437(std::string_view text);
// Whether every byte is part of a well-formed UTF-8 sequence (as Utf8ToCp437 reads them).
bool IsUtf8(std::string_view text);

}  // namespace hord
