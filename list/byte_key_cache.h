// What is worked out from a short run of record bytes (a six-character date, a packed real),
// worked out once per distinct run: a bank of 32,767 accounts holds a few thousand distinct
// dates, and a hash map of strings costs more per lookup than the scan costs per record.
//
// Keys are up to seven bytes, packed with their length into one integer; the table is
// open-addressed and grows to stay at most half full. A value stays where it is until the next
// `Get`.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace hord {

template <class Value>
class ByteKeyCache {
 public:
  ByteKeyCache() : slots_(kFirstSlots, 0) {}

  // The value for `bytes` (at most seven), from `make(bytes)` the first time they are seen.
  template <class Make>
  const Value& Get(std::string_view bytes, Make&& make) {
    const uint64_t key = Pack(bytes);
    size_t mask = slots_.size() - 1;
    for (size_t at = Mix(key) & mask;; at = (at + 1) & mask) {
      uint32_t slot = slots_[at];
      if (slot == 0) break;
      if (keys_[slot - 1] == key) return values_[slot - 1];
    }
    keys_.push_back(key);
    values_.push_back(make(bytes));
    if (keys_.size() * 2 > slots_.size()) {
      Rehash(slots_.size() * 2);
    } else {
      Place(keys_.size() - 1);
    }
    return values_.back();
  }

 private:
  static constexpr size_t kFirstSlots = 4096;

  // The length goes into the top byte, so "1 " and "1" stay apart.
  static uint64_t Pack(std::string_view bytes) {
    uint64_t key = 0;
    std::memcpy(&key, bytes.data(), bytes.size() < 7 ? bytes.size() : 7);
    return key | (uint64_t{bytes.size()} << 56);
  }
  static size_t Mix(uint64_t key) {
    key *= 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(key ^ (key >> 29));
  }

  void Place(size_t index) {
    size_t mask = slots_.size() - 1;
    size_t at = Mix(keys_[index]) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = static_cast<uint32_t>(index + 1);
  }
  void Rehash(size_t slots) {
    slots_.assign(slots, 0);
    for (size_t i = 0; i < keys_.size(); ++i) Place(i);
  }

  std::vector<uint32_t> slots_;  // index + 1 into keys_ and values_, 0 for free
  std::vector<uint64_t> keys_;
  std::vector<Value> values_;
};

}  // namespace hord
