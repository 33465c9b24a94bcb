#include "sort/sort_keys.h"

#include <algorithm>

#include "sort/words.h"

namespace hord {
namespace {

constexpr size_t kIndexAt = SortKey::kSize - 2;

// Appends to a key's text as it is built.
class KeyText {
 public:
  explicit KeyText(uint8_t* room) : room_(room) {}
  // Longer fields than a record's never come; should one, it is cut rather than overrun.
  void Add(std::string_view text) {
    const size_t taken = std::min(text.size(), SortKey::kTextRoom - size_);
    std::copy_n(text.data(), taken, room_ + size_);  // an empty text may have no data at all
    size_ += taken;
  }
  void Add(char c) {
    if (size_ < SortKey::kTextRoom) room_[size_++] = static_cast<uint8_t>(c);
  }
  // Decimal digits, `width` of them with leading zeros, or as many as the value needs.
  void AddDigits(uint32_t value, size_t width = 0) {
    char digits[10];
    size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value > 0 || count < width);
    while (count > 0) Add(digits[--count]);
  }
  size_t size() const { return size_; }

 private:
  uint8_t* room_;
  size_t size_ = 0;
};

void AddDateOrder(KeyText& text, std::string_view last_on_date, const DateUnit& dates) {
  int32_t day_number = dates.PictureDayNumber(kStoredDatePicture, last_on_date);
  if (day_number == kInvalidDay) {
    text.Add("  ");
    text.Add(last_on_date);
    return;
  }
  CalendarDate date = DateOfDayNumber(day_number);
  text.AddDigits(static_cast<uint32_t>(date.year), 4);
  text.AddDigits(static_cast<uint32_t>(date.month), 2);
  text.AddDigits(static_cast<uint32_t>(date.day), 2);
}

}  // namespace

SortKey::SortKey(SortOrder order, std::string_view name, std::string_view last_on_date,
                 int16_t index, const DateUnit& dates) {
  static const DelimiterSet kSpace = Delimiters(" ");
  KeyText text(bytes_.data());
  if (order == SortOrder::kDateAscending || order == SortOrder::kDateDescending) {
    AddDateOrder(text, last_on_date, dates);
  }
  text.Add(NthWordIn(2, name, kSpace));
  text.Add(NthWordIn(1, name, kSpace));
  text.Add(kKeySeparator);
  text.AddDigits(static_cast<uint16_t>(index));
  bytes_[kTextRoom] = static_cast<uint8_t>(text.size());
  bytes_[kIndexAt] = static_cast<uint8_t>(static_cast<uint16_t>(index) >> 8);
  bytes_[kIndexAt + 1] = static_cast<uint8_t>(index & 0xFF);
}

SortKey SortKey::FromElement(const void* element) {
  SortKey key;
  std::memcpy(key.bytes_.data(), element, kSize);
  return key;
}

int16_t SortKey::RecordNumber() const {
  return static_cast<int16_t>((bytes_[kIndexAt] << 8) | bytes_[kIndexAt + 1]);
}

}  // namespace hord
