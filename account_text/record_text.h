// The fields of an account record as text for today's tools: CP437 bytes as UTF-8, stored
// YYMMDD dates as ISO dates, packed reals as decimals.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "account_text/byte_key_cache.h"
#include "bank/dates.h"
#include "bank/packed_real.h"

namespace hord {

// The most bytes the UTF-8 form of one CP437 byte takes.
inline constexpr size_t kMaxGlyphBytes = 3;

// Every byte as its glyph, so no byte acts on a terminal or a parser, and every byte keeps a
// character of its own (0 as the symbol for null, 255 as a no-break space), so the text
// converts back to the same bytes. `PutRecordText` writes at `out`, which has room for
// `kMaxGlyphBytes` per byte and one byte more, and returns the end.
char* PutRecordText(char* out, std::string_view cp437);
void AppendRecordText(std::string& out, std::string_view cp437);
std::string RecordText(std::string_view cp437);
// The bytes back from their glyphs into `bytes`; false for text that is not UTF-8 or holds a
// character that is no byte's glyph (a control character among them: the glyphs never are one).
bool PutRecordBytes(std::string_view utf8, std::string& bytes);

// "YYYY-MM-DD" of a valid day number.
struct IsoDate {
  std::array<char, 10> text{};
  std::string_view view() const { return {text.data(), text.size()}; }
};
IsoDate IsoDateOf(int32_t day_number);
// The same as a string, empty for `kInvalidDay`.
std::string IsoDateOfDay(int32_t day_number);

// Stored six-character dates read as HordSort reads them, each distinct text read once.
class DateReader {
 public:
  struct Date {
    int32_t day = kInvalidDay;  // `kInvalidDay` for a blank or invalid date
    IsoDate iso;                // when valid
  };

  explicit DateReader(const DateUnit& dates) : dates_(dates) {}

  // Valid until the next call.
  const Date& Read(std::string_view date) {
    return known_.Get(date, [this](std::string_view text) { return ReadFirst(text); });
  }
  // The day alone, kept apart for the check: a quarter of the room of a `Date`, so more of
  // a bank's dates stay in the cache, and no ISO text worked out for them.
  int32_t DayOf(std::string_view date) {
    return days_.Get(date, [this](std::string_view text) { return DayFirst(text); });
  }
  // Starts bringing where `DayOf(date)` looks into the cache.
  void PrefetchDay(std::string_view date) const { days_.Prefetch(date); }
  // Empty for a blank or invalid date.
  std::string IsoText(std::string_view date);

 private:
  int32_t DayFirst(std::string_view date) const;
  Date ReadFirst(std::string_view date) const;

  const DateUnit& dates_;
  ByteKeyCache<Date> known_;
  ByteKeyCache<int32_t> days_;
};

// All spaces. Called for every date of every record, so a stored date is one comparison.
inline bool IsBlankDate(std::string_view date) {
  constexpr std::string_view kBlank = "      ";
  if (date.size() == kBlank.size()) return date == kBlank;
  return date.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace hord
