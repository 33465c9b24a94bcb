// The sort key of an account: an order part, "~", and the record's index as decimal text.
//
// The order part is the name's second word followed by its first (JOHN SMITH gives
// SMITHJOHN); for the date orders the last-on date comes first, as YYYYMMDD when it is a valid
// date and as two spaces and its six stored characters otherwise, so blank and garbage dates
// sort before every real one and the century turn sorts in time order. The index makes every
// key unique; keys compare as plain byte strings, a shorter one before one it begins.
//
// The sort handles a key as a fixed-width block whose bytes compare (memcmp) exactly as the
// texts do: the text, zero-filled to its room, then its length. A text that is the beginning
// of another fills the rest with zeros, where the longer one has bytes of at least zero, and
// the length decides a tie. The record's index follows in binary, so the sort need not read
// it back from the text; it never decides, as no two texts are alike.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "bank/dates.h"
#include "sort/sort_switches.h"

namespace hord {

inline constexpr char kKeySeparator = '~';

class SortKey {
 public:
  // Date part 8, name words at most 25, separator 1, index at most 5 digits.
  static constexpr size_t kTextRoom = 40;
  // The bytes that order two keys: the text's room and its length.
  static constexpr size_t kOrderedBytes = kTextRoom + 1;
  static constexpr size_t kSize = 48;

  // For a record's name (at most 25 characters), its six-character last-on date and its index
  // (0 to 32,766).
  SortKey(SortOrder order, std::string_view name, std::string_view last_on_date, int16_t index,
          const DateUnit& dates);
  // The key of an element the engine hands back.
  static SortKey FromElement(const void* element);

  std::string_view Text() const {
    return {reinterpret_cast<const char*>(bytes_.data()), bytes_[kTextRoom]};
  }
  int16_t RecordNumber() const;
  const uint8_t* data() const { return bytes_.data(); }

 private:
  SortKey() = default;
  std::array<uint8_t, kSize> bytes_{};
};

// The less-than routine of the sort on `SortKey` elements: the texts' byte order, reversed for
// the descending orders.
class SortKeyBefore {
 public:
  explicit SortKeyBefore(SortOrder order)
      : descending_(order == SortOrder::kNameDescending || order == SortOrder::kDateDescending) {}
  bool operator()(const void* a, const void* b) const {
    const int compared = std::memcmp(a, b, SortKey::kOrderedBytes);
    return descending_ ? compared > 0 : compared < 0;
  }

 private:
  bool descending_;
};

}  // namespace hord
