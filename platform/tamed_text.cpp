/*
 * Walks a byte string one UTF-8 sequence at a time and rebuilds it from the characters that may be
 * shown. `DecodeAt` judges the bytes at one position, `Acts` judges the character they form, and
 * `TamedUtf8` then copies that character or puts '?' and moves on. Nothing is kept between calls,
 * and an empty text gives an empty result.
 */
#include "platform/tamed_text.h"

#include <cstdint>

#include "platform/cp437.h"

namespace hord {
namespace {

bool Acts(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) || c == 0x2028 ||
         c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF;
}

// The code point of the sequence at `text[at]` and its length, or a length of 0 when the bytes
// there are no valid UTF-8.
struct Decoded {
  char32_t code_point = 0;
  size_t length = 0;
};

Decoded DecodeAt(std::string_view text, size_t at) {
  const auto lead = static_cast<uint8_t>(text[at]);
  if (lead < 0x80) return {lead, 1};
  size_t length = 0;
  char32_t code_point = 0;
  char32_t least = 0;  // below it, the form is overlong
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code_point = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code_point = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code_point = lead & 0x07, least = 0x10000;
  } else {
    return {};
  }
  if (at + length > text.size()) return {};
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<uint8_t>(text[at + k]);
    if ((next & 0xC0) != 0x80) return {};
    code_point = (code_point << 6) | (next & 0x3F);
  }
  // The bytes C0 AF would give 0x2F, a second spelling of '/', but 0x2F is below the least 0x80
  // for two bytes.
  if (code_point < least || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return {};
  }
  return {code_point, length};
}

}  // namespace

std::string TamedUtf8(std::string_view text) {
  std::string tamed;
  tamed.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const Decoded decoded = DecodeAt(text, at);
    if (decoded.length == 0 || Acts(decoded.code_point)) {
      tamed += '?';
      // After a bad byte only that byte is skipped, so what follows is decoded afresh: E2 41 gives
      // "?A". An acting character goes as a whole: E2 80 AE (U+202E) gives one '?'.
      at += decoded.length == 0 ? 1 : decoded.length;
      continue;
    }
    AppendUtf8(tamed, decoded.code_point);
    at += decoded.length;
  }
  return tamed;
}

}  // namespace hord
