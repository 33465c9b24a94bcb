#include "account_text/record_text.h"

#include <cstring>
#include <unordered_map>
#include <utility>

#include "platform/cp437.h"

namespace hord {
namespace {

// Each glyph's UTF-8 bytes, stored whole so that one fixed-size copy moves any of them.
struct Glyph {
  std::array<char, 4> bytes{};
  uint8_t length = 0;
};

// The screen's glyph, but for the two bytes it shows as a space: 0 as the symbol for null,
// 255 as a no-break space.
char32_t GlyphOf(uint8_t byte) {
  if (byte == 0) return U'\u2400';
  if (byte == 255) return U'\u00A0';
  return Cp437Glyph(byte);
}

std::array<Glyph, 256> BuildGlyphTable() {
  std::array<Glyph, 256> table;
  for (int byte = 0; byte < 256; ++byte) {
    std::string utf8;
    AppendUtf8(utf8, GlyphOf(static_cast<uint8_t>(byte)));
    utf8.copy(table[byte].bytes.data(), utf8.size());
    table[byte].length = static_cast<uint8_t>(utf8.size());
  }
  return table;
}

// Each glyph's byte, for reading the glyphs back.
std::unordered_map<char32_t, uint8_t> BuildByteTable() {
  std::unordered_map<char32_t, uint8_t> bytes;
  for (int byte = 0; byte < 256; ++byte) bytes[GlyphOf(static_cast<uint8_t>(byte))] = byte;
  return bytes;
}

// The code point at `at` and the bytes it takes; 0 bytes for text that is not UTF-8.
std::pair<char32_t, size_t> DecodeUtf8(std::string_view text, size_t at) {
  const uint8_t lead = static_cast<uint8_t>(text[at]);
  if (lead < 0x80) return {lead, 1};
  size_t length = 0;
  char32_t code = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  }
  if (length == 0 || at + length > text.size()) return {0, 0};
  for (size_t k = 1; k < length; ++k) {
    const uint8_t next = static_cast<uint8_t>(text[at + k]);
    if ((next & 0xC0) != 0x80) return {0, 0};
    code = (code << 6) | (next & 0x3F);
  }
  return {code, length};
}

void PutTwoDigits(char* out, int value) {
  out[0] = static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

char* PutRecordText(char* out, std::string_view cp437) {
  static const std::array<Glyph, 256> kGlyphs = BuildGlyphTable();
  for (char c : cp437) {
    const Glyph& glyph = kGlyphs[static_cast<uint8_t>(c)];
    std::memcpy(out, glyph.bytes.data(), 4);  // the room of a byte and its successor's
    out += glyph.length;
  }
  return out;
}

void AppendRecordText(std::string& out, std::string_view cp437) {
  size_t at = out.size();
  // One byte more than the glyphs can take: the last glyph's copy is four bytes wide.
  out.resize(at + cp437.size() * kMaxGlyphBytes + 1);
  out.resize(PutRecordText(out.data() + at, cp437) - out.data());
}

std::string RecordText(std::string_view cp437) {
  std::string out;
  AppendRecordText(out, cp437);
  return out;
}

bool PutRecordBytes(std::string_view utf8, std::string& bytes) {
  static const std::unordered_map<char32_t, uint8_t> kBytes = BuildByteTable();
  bytes.clear();
  for (size_t at = 0; at < utf8.size();) {
    // Printable ASCII is its own glyph, and nearly every byte is: taken a run at a time.
    size_t run = at;
    while (run < utf8.size() && utf8[run] >= 0x20 && utf8[run] < 0x7F) ++run;
    bytes.append(utf8, at, run - at);
    at = run;
    if (at == utf8.size()) break;
    const auto [code, length] = DecodeUtf8(utf8, at);
    const auto found = length == 0 ? kBytes.end() : kBytes.find(code);
    if (found == kBytes.end()) return false;
    bytes += static_cast<char>(found->second);
    at += length;
  }
  return true;
}

IsoDate IsoDateOf(int32_t day_number) {
  CalendarDate date = DateOfDayNumber(day_number);
  IsoDate iso;
  PutTwoDigits(&iso.text[0], date.year / 100);
  PutTwoDigits(&iso.text[2], date.year % 100);
  iso.text[4] = '-';
  PutTwoDigits(&iso.text[5], date.month);
  iso.text[7] = '-';
  PutTwoDigits(&iso.text[8], date.day);
  return iso;
}

std::string IsoDateOfDay(int32_t day_number) {
  if (day_number == kInvalidDay) return {};
  return std::string(IsoDateOf(day_number).view());
}

int32_t DateReader::DayFirst(std::string_view date) const {
  return dates_.PictureDayNumber(kStoredDatePicture, date);
}

DateReader::Date DateReader::ReadFirst(std::string_view date) const {
  Date read;
  read.day = DayFirst(date);
  if (read.day != kInvalidDay) read.iso = IsoDateOf(read.day);
  return read;
}

std::string DateReader::IsoText(std::string_view date) {
  const Date& read = Read(date);
  return read.day == kInvalidDay ? std::string() : std::string(read.iso.view());
}

}  // namespace hord
