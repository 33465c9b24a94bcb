// Fields of the fixed-size records the door's files are made of: little-endian integers and
// counted strings (a length byte, then the characters) at byte offsets. Every record type
// reads and writes its bytes through these, so a record read and written back keeps every
// byte it does not change.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hord {

// What a field of a record holds, which says how it is read and written.
enum class FieldKind : uint8_t {
  kCounted,     // a length byte, then room for `width - 1` characters
  kChars,       // `width` characters, space-padded, no length byte
  kDate,        // six characters, YYMMDD once set, six spaces before
  kInt16,       // little-endian, signed
  kUInt16,      // little-endian, unsigned
  kInt32,       // little-endian, signed
  kPackedReal,  // the 4-byte stored real
  kReal6,       // the 6-byte real
  kMarker,      // one byte that tells the record's layout
};

// One field of a record: where it lies and what it holds, and its name. `key` is the name a
// record's export gives it, where the record is exported.
struct RecordField {
  uint16_t offset;
  uint16_t width;
  FieldKind kind;
  std::string_view label;
  std::string_view key = {};
  constexpr uint16_t end() const { return static_cast<uint16_t>(offset + width); }
};

// A byte range no program reads or changes on its own.
struct ReservedBytes {
  uint16_t offset;
  uint16_t width;
};

// True when the fields and the reserved ranges together cover the `size` bytes of a record
// once each: checked at compile time for every record's description.
template <size_t kFields, size_t kReserved>
constexpr bool CoversOnce(size_t size, const std::array<RecordField, kFields>& fields,
                          const std::array<ReservedBytes, kReserved>& reserved) {
  std::array<int, 256> uses{};
  if (size > uses.size()) return false;
  auto mark = [&](size_t offset, size_t width) {
    for (size_t at = offset; at < offset + width && at < uses.size(); ++at) ++uses[at];
    return offset + width <= size;
  };
  for (const RecordField& f : fields) {
    if (!mark(f.offset, f.width)) return false;
  }
  for (const ReservedBytes& r : reserved) {
    if (!mark(r.offset, r.width)) return false;
  }
  for (size_t at = 0; at < size; ++at) {
    if (uses[at] != 1) return false;
  }
  return true;
}

inline uint16_t LoadU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

inline void StoreU16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>(value >> 8);
}

inline int16_t Load16(const uint8_t* at) { return static_cast<int16_t>(LoadU16(at)); }
inline void Store16(uint8_t* at, int16_t value) { StoreU16(at, static_cast<uint16_t>(value)); }

inline int32_t Load32(const uint8_t* at) {
  return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
                              (static_cast<uint32_t>(at[2]) << 16) |
                              (static_cast<uint32_t>(at[3]) << 24));
}

inline void Store32(uint8_t* at, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The characters of a counted string of `capacity` characters. Files come from elsewhere: a
// length byte above the capacity counts as the capacity, so nothing outside the field is read.
inline std::string_view LoadCounted(const uint8_t* field, size_t capacity) {
  return {reinterpret_cast<const char*>(field + 1), std::min<size_t>(field[0], capacity)};
}

// Cut to the capacity; the bytes past the new length are left as they were.
inline void StoreCounted(uint8_t* field, size_t capacity, std::string_view text) {
  text = text.substr(0, capacity);
  field[0] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), field + 1);
}

}  // namespace hord
