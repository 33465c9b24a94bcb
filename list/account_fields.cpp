/*
 * Supplies the text the field listing cannot take straight from a record: decimals of packed
 * reals, kept in a cache keyed by their stored bytes, and the reserved bytes as hex digits.
 */
#include "list/account_fields.h"

#include <cstring>

namespace hord {

std::string_view FieldTexts::Real(const PackedReal& value) {
  std::string_view bytes(reinterpret_cast<const char*>(value.bytes.data()), value.bytes.size());
  return reals_.Get(bytes, [&](std::string_view) { return RealText(value); });
}

// The digits follow the order of the offset list, in which 120 stands before 103 to 118. A byte 3A
// at offset 26, the first listed, gives "3a" in hex[0] and hex[1]; no terminating zero follows.
std::array<char, kReservedHexLength> ReservedHex(const AccountRecord& record) {
  // The reserved single bytes, then the 16 together.
  static constexpr std::array<int, 23> kReserved = {26,  44,  53,  66,  75,  84,  120, 103,
                                                    104, 105, 106, 107, 108, 109, 110, 111,
                                                    112, 113, 114, 115, 116, 117, 118};
  static_assert(kReserved.size() * 2 == kReservedHexLength);
  static constexpr std::array<std::array<char, 2>, 256> kHex = [] {
    std::array<std::array<char, 2>, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
      table[byte] = {"0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 15]};
    return table;
  }();
  std::array<char, kReservedHexLength> hex;
  for (size_t i = 0; i < kReserved.size(); ++i) {
    std::memcpy(&hex[2 * i], kHex[record.bytes()[kReserved[i]]].data(), 2);
  }
  return hex;
}

}  // namespace hord
