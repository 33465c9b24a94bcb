#include "account_text/record_text.h"

#include <cstring>

#include "platform/cp437.h"

namespace hord {
namespace {

// Each glyph's UTF-8 bytes, stored whole so that one fixed-size copy moves any of them.
struct Glyph {
  std::array<char, 4> bytes{};
  uint8_t length = 0;
};

std::array<Glyph, 256> BuildGlyphTable() {
  std::array<Glyph, 256> table;
  for (int byte = 0; byte < 256; ++byte) {
    char32_t glyph = Cp437Glyph(static_cast<uint8_t>(byte));
    if (byte == 0) glyph = U'\u2400';
    if (byte == 255) glyph = U'\u00A0';
    std::string utf8;
    AppendUtf8(utf8, glyph);
    utf8.copy(table[byte].bytes.data(), utf8.size());
    table[byte].length = static_cast<uint8_t>(utf8.size());
  }
  return table;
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
