// A hash map of small fixed-size keys laid out flat: the keys and values in two arrays in the
// order they came, and an open-addressed table of their indexes that grows to stay at most
// half full. No allocation per entry, and a lookup touches one table slot and one key most of
// the time: the scans look up every record's dates and names, and a map of strings costs more
// per lookup than the read costs per record.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace hord {

// `Hash` maps a key to a well-mixed size_t.
template <class Key, class Value, class Hash>
class FlatMap {
 public:
  // Room for `room` keys before the table grows.
  explicit FlatMap(size_t room) : slots_(std::bit_ceil(room * 2 + 2), 0) {
    keys_.reserve(room);
    values_.reserve(room);
  }

  // The value of `key`, from `make()` when the key is new; `added` tells which. The reference
  // holds until the next call.
  template <class Make>
  std::pair<Value&, bool> TryEmplace(const Key& key, Make&& make) {
    const size_t mask = slots_.size() - 1;
    size_t at = Hash()(key) & mask;
    for (; slots_[at] != 0; at = (at + 1) & mask) {
      if (keys_[slots_[at] - 1] == key) return {values_[slots_[at] - 1], false};
    }
    keys_.push_back(key);
    values_.push_back(make());
    slots_[at] = static_cast<uint32_t>(keys_.size());
    if (keys_.size() * 2 > slots_.size()) Rehash(slots_.size() * 2);
    return {values_.back(), true};
  }

 private:
  void Rehash(size_t slots) {
    slots_.assign(slots, 0);
    const size_t mask = slots - 1;
    for (size_t i = 0; i < keys_.size(); ++i) {
      size_t at = Hash()(keys_[i]) & mask;
      while (slots_[at] != 0) at = (at + 1) & mask;
      slots_[at] = static_cast<uint32_t>(i + 1);
    }
  }

  std::vector<uint32_t> slots_;  // index + 1 into keys_ and values_, 0 for free
  std::vector<Key> keys_;
  std::vector<Value> values_;
};

// Mixes 64 bits so that keys differing in any bits land apart.
inline size_t MixBits(uint64_t bits) {
  bits *= 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(bits ^ (bits >> 29));
}

}  // namespace hord
