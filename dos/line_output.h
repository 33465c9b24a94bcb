// Line output: the few writes the programs make before, beside or without the full screen
// (batch runs, usage texts, conversion messages), to the sink they are given, normally one of
// the host's. While the full screen is up the host's sinks are the screen, so the lines land
// there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_sink.h"

namespace hord {

// Writes the text at the cursor; control characters act as the console defines them.
void WriteStr(TextSink& out, std::string_view text);
// The text followed by CR LF.
void WriteLine(TextSink& out, std::string_view text);
// `count` copies of `ch`; the count is taken modulo 256, as the old byte count was.
std::string RepeatChar(char ch, int count);

}  // namespace hord
