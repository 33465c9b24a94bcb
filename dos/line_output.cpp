/*
 * Passes text on to a sink and builds runs of one character.
 */
#include "dos/line_output.h"

namespace hord {

void WriteStr(TextSink& out, std::string_view text) { out.Write(text); }

void WriteLine(TextSink& out, std::string_view text) {
  WriteStr(out, text);
  WriteStr(out, "\r\n");
}

std::string RepeatChar(char ch, int count) {
  // 256 gives an empty text, -1 gives 255 copies.
  return std::string(static_cast<uint8_t>(count & 0xFF), ch);
}

}  // namespace hord
