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
    const size_t hash = Hash()(key);
    const uint64_t tag = Tag(hash);
    const size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    for (; slots_[at] != 0; at = (at + 1) & mask) {
      if ((slots_[at] & kTagBits) != tag) continue;
      const size_t index = (slots_[at] & ~kTagBits) - 1;
      if (keys_[index] == key) return {values_[index], false};
    }
    keys_.push_back(key);
    values_.push_back(make());
    slots_[at] = tag | keys_.size();
    if (keys_.size() * 2 > slots_.size()) Rehash(slots_.size() * 2);
    return {values_.back(), true};
  }

 private:
  // A slot holds the key's index + 1 in its low half and bits of its hash in the high half,
  // so a probe passes other keys without reading them.
  static constexpr uint64_t kTagBits = ~uint64_t{0} << 32;
  static uint64_t Tag(size_t hash) { return uint64_t{hash} & kTagBits; }  // not the slot's bits

  void Rehash(size_t slots) {
    slots_.assign(slots, 0);
    const size_t mask = slots - 1;
    for (size_t i = 0; i < keys_.size(); ++i) {
      const size_t hash = Hash()(keys_[i]);
      size_t at = hash & mask;
      while (slots_[at] != 0) at = (at + 1) & mask;
      slots_[at] = Tag(hash) | (i + 1);
    }
  }

  std::vector<uint64_t> slots_;  // 0 for free
  std::vector<Key> keys_;
  std::vector<Value> values_;
};

// Mixes 64 bits so that every bit of the key reaches the low bits a table slot is taken from.
inline size_t MixBits(uint64_t bits) {
  bits ^= bits >> 33;
  bits *= 0xFF51AFD7ED558CCDull;
  bits ^= bits >> 33;
  bits *= 0xC4CEB9FE1A85EC53ull;
  return static_cast<size_t>(bits ^ (bits >> 33));
}

}  // namespace hord
