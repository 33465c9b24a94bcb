/*
 * Turns stored record fields into UTF-8 text. Bytes go through a glyph table built on first use,
 * reals through the shorter of two exact decimal forms, and dates through a cache that keeps the
 * day number and ISO text together for each distinct stored text.
 */
#include "list/record_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/cp437.h"

namespace hord {
namespace {

std::array<std::string, 256> BuildGlyphTable() {
  std::array<std::string, 256> table;
  // The counter is an int because a uint8_t would wrap to 0 and never reach 256.
  for (int byte = 0; byte < 256; ++byte) {
    char32_t glyph = Cp437Glyph(static_cast<uint8_t>(byte));
    if (byte == 0) glyph = U'\u2400';
    if (byte == 255) glyph = U'\u00A0';
    AppendUtf8(table[byte], glyph);
  }
  return table;
}

}  // namespace

void AppendRecordText(std::string& out, std::string_view cp437) {
  static const std::array<std::string, 256> kGlyphs = BuildGlyphTable();
  // Without the cast, bytes from 128 up would index below 0 where char is signed.
  for (char c : cp437) out += kGlyphs[static_cast<uint8_t>(c)];
}

std::string RecordText(std::string_view cp437) {
  std::string out;
  AppendRecordText(out, cp437);
  return out;
}

std::string RealText(const PackedReal& value) {
  double exact = Real6ToDouble(UnpackReal(value));
  char text[64];
  // A packed real has the 24-bit precision of a float; where a float holds it exactly its
  // shortest text is the one a spreadsheet shows (0.1, not 0.0999999940395355).
  float single = static_cast<float>(exact);
  // Below the smallest normal float, a float loses precision bits, so such values are written as
  // doubles; 0 is exempt.
  bool fits_float = static_cast<double>(single) == exact &&
                    (exact == 0 || std::fabs(exact) >= std::numeric_limits<float>::min());
  auto result = fits_float ? std::to_chars(text, text + sizeof text, single)
                           : std::to_chars(text, text + sizeof text, exact);
  // to_chars writes no terminating zero, so the end comes from `result.ptr`.
  return std::string(text, result.ptr);
}

// The returned reference survives later reads, because an unordered_map does not move its elements
// when it grows. Invalid texts are cached as well.
const DateReader::Known& DateReader::Read(std::string_view date) {
  auto [entry, added] = known_.try_emplace(std::string(date), Known{kInvalidDay, {}});
  if (added) {
    entry->second.day = dates_.PictureDayNumber(kStoredDatePicture, date);
    entry->second.iso = IsoDateOfDay(entry->second.day);
  }
  return entry->second;
}

int32_t DateReader::DayOf(std::string_view date) { return Read(date).day; }

std::string DateReader::IsoDate(std::string_view date) { return Read(date).iso; }

std::string IsoDateOfDay(int32_t day_number) {
  if (day_number == kInvalidDay) return {};
  CalendarDate date = DateOfDayNumber(day_number);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

// An empty text counts as blank too, as the search finds nothing in it.
bool IsBlankDate(std::string_view date) { return date.find_first_not_of(' ') == date.npos; }

}  // namespace hord
