/*
 * Makes captured program output easy to compare, by showing control bytes as glyphs and cutting
 * text into lines.
 */
#include "tests/support/test_host.h"

#include "platform/cp437.h"

namespace hord::testing {

std::string ShownAsGlyphs(std::string_view bytes) {
  std::string shown;
  for (char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 32 || byte == 127) {
      AppendUtf8(shown, Cp437Glyph(byte));
    } else {
      shown += c;
    }
  }
  return shown;
}

std::vector<std::string> CapturingSink::Lines() const {
  std::vector<std::string> lines;
  size_t start = 0;
  // For "a\r\n" `start` reaches 3, the size, so no empty line is added after the last CR LF.
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace hord::testing
