/*
 * Translates CP437 bytes to Unicode, UTF-8 or plain ASCII, and UTF-8 back to CP437, from fixed
 * glyph tables. Towards UTF-8, runs of printable ASCII are copied whole and other bytes are looked
 * up in a table of ready-made sequences, built from the glyph tables at first use. The way back
 * decodes one sequence at a time and searches the upper glyph table for it. IsUtf8 walks a text
 * with the same decoder, so the two agree on what counts as UTF-8.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>

namespace hord {
namespace {

// Indexed by the byte itself, 0 to 31. Byte 127 also has a symbol of its own, but Cp437Glyph
// answers that one apart.
constexpr std::array<char16_t, 32> kLowGlyphs = {
    u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC'};

// Indexed by the byte less 128, so the order is the code page itself: a moved entry changes the
// conversion both ways.
constexpr std::array<char16_t, 128> kHighGlyphs = {
    // 0x80
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    // 0x90
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    // 0xA0
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    // 0xB0
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    // 0xC0
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    // 0xD0
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    // 0xE0
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    // 0xF0
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u' '};

// ASCII stand-ins for 0x80..0xFF.
constexpr char kHighAscii[129] =
    "CueaaaaceeeiiiAA"   // 80
    "EaAooouuyOUcLYPf"   // 90
    "aiounNao?--24!<>"   // A0
    "###|++++++|+++++"   // B0
    "++++-+++++++++++"   // C0
    "+++++++++++#####"   // D0
    "aBGpSsmtFTOdifeU"   // E0
    "=+><||/=o..Vn2# ";  // F0

// The high bits of the first byte give the length: 0xC3 masked with 0xE0 is 0xC0, so two bytes. A
// continuation byte (0x80 to 0xBF) cannot begin a sequence and gives 0, as does 0xF8 and above.
int Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// The code point of the sequence at `at` and its length in bytes; 0 for bytes that are not
// UTF-8 there.
int DecodeUtf8At(std::string_view text, size_t at, char32_t& cp) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  const int length = Utf8SequenceLength(lead);
  // A sequence that the end of the text cuts off is refused here, which keeps the loop below
  // within the text.
  if (length == 0 || at + static_cast<size_t>(length) > text.size()) return 0;
  // The shift leaves the payload bits of the lead: 5, 4 or 3 for lengths 2, 3 and 4. For C3 A9 the
  // lead gives 3, and the next byte makes it 3 * 64 + 0x29 = 0xE9.
  cp = length == 1 ? lead : static_cast<char32_t>(lead & (0x7F >> length));
  for (int k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[at + static_cast<size_t>(k)]);
    // `cp` may hold a partial value by now, so callers must look at the length before they use it.
    if ((next & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  return length;
}

}  // namespace

char32_t Cp437Glyph(uint8_t byte) {
  if (byte < 32) return kLowGlyphs[byte];
  if (byte == 127) return U'\u2302';
  if (byte < 128) return byte;
  return kHighGlyphs[byte - 128];
}

char Cp437Ascii(uint8_t byte) {
  if (byte >= 32 && byte < 127) return static_cast<char>(byte);
  if (byte == 0) return ' ';
  if (byte >= 128) return kHighAscii[byte - 128];
  return '?';
}

char Cp437Printable(uint8_t byte) {
  // 255 is left to Cp437Ascii, whose table ends in a space for it.
  if (byte >= 128 && byte < 255) return static_cast<char>(byte);
  return Cp437Ascii(byte);
}

void AppendUtf8(std::string& out, char32_t cp) {
  // The limits are what 7, 11 and 16 payload bits can hold. U+2551 falls in the third case and
  // becomes E2 95 91: its top 4 bits, then 6, then 6.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

// Each byte's glyph as UTF-8, worked out once: the change log converts the lines of whole runs.
struct Utf8Glyph {
  // Glyphs come from 16-bit tables, so at most three bytes are used; `size` says how many count,
  // and the rest stay zero.
  std::array<char, 4> bytes;
  uint8_t size;
};

// Printable ASCII: its own glyph, one byte of UTF-8.
bool StandsForItself(uint8_t byte) { return byte >= 32 && byte < 127; }

// Whether any byte stands for another glyph. Counted without a branch, which the compiler can
// do many bytes at a time: the change log's lines of a big purge are megabytes, nearly all plain.
bool HasOthers(std::string_view bytes) {
  size_t others = 0;
  for (char c : bytes) others += StandsForItself(static_cast<uint8_t>(c)) ? 0 : 1;
  return others != 0;
}

const std::array<Utf8Glyph, 256>& Utf8Glyphs() {
  // Built by the first call and kept for the rest of the run; the language makes this
  // initialisation happen once even when threads call together.
  static const std::array<Utf8Glyph, 256> glyphs = [] {
    std::array<Utf8Glyph, 256> table{};
    for (size_t byte = 0; byte < table.size(); ++byte) {
      std::string text;
      AppendUtf8(text, Cp437Glyph(static_cast<uint8_t>(byte)));
      std::copy(text.begin(), text.end(), table[byte].bytes.begin());
      table[byte].size = static_cast<uint8_t>(text.size());
    }
    return table;
  }();
  return glyphs;
}

}  // namespace

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  // Only a lower bound: a glyph may take up to three bytes, and the string then grows as it needs.
  out.reserve(bytes.size());
  AppendCp437AsUtf8(out, bytes);
  return out;
}

void AppendCp437AsUtf8(std::string& out, std::string_view bytes) {
  // Plain text goes over in one piece, without a look at the glyph table.
  if (!HasOthers(bytes)) {
    out.append(bytes);
    return;
  }
  const std::array<Utf8Glyph, 256>& glyphs = Utf8Glyphs();
  size_t plain = 0;  // where the run of bytes that stand for themselves began
  for (size_t at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<uint8_t>(bytes[at]);
    if (StandsForItself(byte)) continue;
    // Flushes the plain run before the glyph, to keep the order; the run is empty when two such
    // bytes are neighbours. For 'a', 0xC4, 'b' this appends "a", then E2 94 80, and the next run
    // begins at 2.
    out.append(bytes.data() + plain, at - plain);
    out.append(glyphs[byte].bytes.data(), glyphs[byte].size);
    plain = at + 1;
  }
  // The last run has no glyph after it to flush it: the 'b' of that example is added here.
  out.append(bytes.data() + plain, bytes.size() - plain);
}

size_t Utf8SizeOfCp437(std::string_view bytes) {
  if (!HasOthers(bytes)) return bytes.size();
  const std::array<Utf8Glyph, 256>& glyphs = Utf8Glyphs();
  // Starts from one byte each and adds what a glyph takes beyond that: 'a', 0xC4, 'b' gives 3 + 2
  // = 5. It must choose bytes as AppendCp437AsUtf8 does, or the size would not match what is
  // appended.
  size_t size = bytes.size();
  for (char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (!StandsForItself(byte)) size += glyphs[byte].size - 1u;
  }
  return size;
}

std::string Utf8ToCp437(std::string_view text) {
  std::string out;
  // Enough for the whole result, as each byte written uses up at least one byte of the text.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const int length = DecodeUtf8At(text, i, cp);
    if (length == 1) {
      out += static_cast<char>(cp);
      ++i;
      continue;
    }
    char mapped = '?';
    if (length > 0) {
      // Only 128 to 254 are searched. 255 shares its glyph with the space, which came through
      // above as ASCII, and the symbols of control codes are not looked for, so they end as '?'.
      for (int byte = 128; byte < 255; ++byte) {
        if (kHighGlyphs[byte - 128] == cp) {
          mapped = static_cast<char>(byte);
          break;
        }
      }
    }
    out += mapped;
    // A character that has no match is skipped whole and leaves one '?'. After a byte that is not
    // UTF-8 the reading goes on at the very next one, so a cut-off E2 95 at the end leaves two.
    i += length > 0 ? static_cast<size_t>(length) : 1;
  }
  return out;
}

// Stops at the first sequence the decoder refuses; an empty text passes.
bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const int length = DecodeUtf8At(text, i, cp);
    if (length == 0) return false;
    i += static_cast<size_t>(length);
  }
  return true;
}

}  // namespace hord
