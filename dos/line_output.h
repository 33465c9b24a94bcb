// Line output at the cursor: the few writes the programs make before, beside or without the
// full screen (batch runs, conversion messages, error lines). Everything goes through
// `WriteAtCursor`, so it lands on the screen when the full screen is up and on standard output
// otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hord {

// Writes the text at the cursor; control characters act as the console defines them.
void WriteStr(std::string_view text);
// The text followed by CR LF.
void WriteLine(std::string_view text);
// The bell (code 7).
void Beep();
// `count` copies of `ch`; the count is taken modulo 256, as the old byte count was.
std::string RepeatChar(char ch, int count);

}  // namespace hord
