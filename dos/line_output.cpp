#include "dos/line_output.h"

#include "platform/text_sink.h"

namespace hord {

void WriteStr(std::string_view text) { WriteAtCursor(text); }

void WriteLine(std::string_view text) {
  WriteStr(text);
  WriteStr("\r\n");
}

void Beep() { WriteStr("\a"); }

std::string RepeatChar(char ch, int count) {
  return std::string(static_cast<uint8_t>(count & 0xFF), ch);
}

}  // namespace hord
