// What is worked out from a short run of record bytes (a six-character date, a packed real),
// worked out once per distinct run: a bank of 32,767 accounts holds a few thousand distinct
// dates. Keys are up to seven bytes, packed with their length into one integer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "list/flat_map.h"

namespace hord {

template <class Value>
class ByteKeyCache {
 public:
  // The value for `bytes` (at most seven), from `make(bytes)` the first time they are seen.
  // The reference holds until the next call.
  template <class Make>
  const Value& Get(std::string_view bytes, Make&& make) {
    return known_.TryEmplace(Pack(bytes), [&] { return make(bytes); }).first;
  }

 private:
  static constexpr size_t kFirstRoom = 2048;

  struct Hash {
    size_t operator()(uint64_t key) const { return MixBits(key); }
  };

  // The length goes into the top byte, so "1 " and "1" stay apart.
  static uint64_t Pack(std::string_view bytes) {
    uint64_t key = 0;
    std::memcpy(&key, bytes.data(), bytes.size() < 7 ? bytes.size() : 7);
    return key | (uint64_t{bytes.size()} << 56);
  }

  FlatMap<uint64_t, Value, Hash> known_{kFirstRoom};
};

}  // namespace hord
