// What is worked out from a short run of record bytes (a six-character date, a packed real),
// worked out once per distinct run: a bank of 32,767 accounts holds a few thousand distinct
// dates. Keys are up to seven bytes, packed with their length into one integer, and sit beside
// their values in one open-addressed table, so a lookup is one multiply and, most of the time,
// one cache line: the exports look up seven keys per record.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace hord {

template <class Value>
class ByteKeyCache {
 public:
  ByteKeyCache() : entries_(kFirstSlots) {}

  // The value for `bytes` (at most seven), from `make(bytes)` the first time they are seen.
  // The reference holds until the next call.
  template <class Make>
  const Value& Get(std::string_view bytes, Make&& make) {
    const uint64_t key = Pack(bytes);
    size_t at = Slot(key);
    for (; entries_[at].key != kFree; at = (at + 1) & mask_) {
      if (entries_[at].key == key) return entries_[at].value;
    }
    return Add(at, key, bytes, make);
  }

  // Starts bringing the slot where `bytes` would be looked up into the cache.
  void Prefetch(std::string_view bytes) const { __builtin_prefetch(&entries_[Slot(Pack(bytes))]); }

  // The length goes into the top byte, so "1 " and "1" stay apart. Two overlapping four-byte
  // loads cover four to seven bytes without a loop.
  static uint64_t Pack(std::string_view bytes) {
    const size_t size = bytes.size() < 7 ? bytes.size() : 7;
    uint64_t key = 0;
    if (size >= 4) {
      uint32_t low, high;
      std::memcpy(&low, bytes.data(), 4);
      std::memcpy(&high, bytes.data() + size - 4, 4);
      key = low | (uint64_t{high} << (8 * (size - 4)));
    } else {
      for (size_t i = 0; i < size; ++i) key |= uint64_t{static_cast<uint8_t>(bytes[i])} << (8 * i);
    }
    return key | (uint64_t{size} << 56);
  }

 private:
  static constexpr size_t kFirstSlots = 1024;
  static constexpr uint64_t kFree = ~uint64_t{0};  // no key has a length byte of 255

  struct Entry {
    uint64_t key = kFree;
    Value value{};
  };

  // Fibonacci hashing: the top bits of the product depend on every byte of the key.
  size_t Slot(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  // Kept out of the lookup, which almost always finds its key.
  template <class Make>
  [[gnu::noinline]] const Value& Add(size_t at, uint64_t key, std::string_view bytes, Make& make) {
    // Up to three quarters full: a few thousand dates fit in 4096 slots, and each page less
    // is a fault less.
    if ((used_ + 1) * 4 > entries_.size() * 3) {
      Grow();
      at = Slot(key);
      while (entries_[at].key != kFree) at = (at + 1) & mask_;
    }
    ++used_;
    entries_[at].key = key;
    entries_[at].value = make(bytes);
    return entries_[at].value;
  }

  void Grow() {
    std::vector<Entry> old(entries_.size() * 2);
    old.swap(entries_);
    mask_ = entries_.size() - 1;
    --shift_;
    for (Entry& entry : old) {
      if (entry.key == kFree) continue;
      size_t at = Slot(entry.key);
      while (entries_[at].key != kFree) at = (at + 1) & mask_;
      entries_[at] = std::move(entry);
    }
  }

  std::vector<Entry> entries_;
  size_t mask_ = kFirstSlots - 1;
  int shift_ = 64 - std::countr_zero(kFirstSlots);
  size_t used_ = 0;
};

}  // namespace hord
