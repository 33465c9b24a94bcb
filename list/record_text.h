// The fields of an account record as text for today's tools: CP437 bytes as UTF-8, stored
// YYMMDD dates as ISO dates, packed reals as decimals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bank/packed_real.h"
#include "sort/dates.h"

namespace hord {

// Every byte as its glyph, so no byte acts on a terminal or a parser, and every byte keeps a
// character of its own (0 as the symbol for null, 255 as a no-break space), so the text
// converts back to the same bytes.
void AppendRecordText(std::string& out, std::string_view cp437);
std::string RecordText(std::string_view cp437);

// The shortest decimal that reads back as the stored value.
std::string RealText(const PackedReal& value);

// Stored six-character dates read as HordSort reads them, each distinct text read once.
class DateReader {
 public:
  explicit DateReader(const DateUnit& dates) : dates_(dates) {}

  // The day number, `kInvalidDay` for a blank or invalid date.
  int32_t DayOf(std::string_view date);
  // "YYYY-MM-DD", or empty for a blank or invalid date.
  std::string IsoDate(std::string_view date);

 private:
  struct Known {
    int32_t day;
    std::string iso;
  };
  const Known& Read(std::string_view date);

  const DateUnit& dates_;
  std::unordered_map<std::string, Known> known_;
};

std::string IsoDateOfDay(int32_t day_number);

bool IsBlankDate(std::string_view date);

}  // namespace hord
