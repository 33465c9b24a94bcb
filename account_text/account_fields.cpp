/*
 * Makes the field texts that take some work: packed reals, looked up in a cache by their raw bytes
 * so that equal reals are formatted once; the keys of ISO date columns; and the reserved bytes as
 * hex.
 */
#include "account_text/account_fields.h"

#include <cstring>
#include <string>

namespace hord {

std::string_view FieldTexts::Real(const PackedReal& value) {
  std::string_view bytes(reinterpret_cast<const char*>(value.bytes.data()), value.bytes.size());
  return reals_.Get(bytes, [&](std::string_view) { return RealText(value); });
}

std::string_view IsoKeyOf(AccountField date) {
  // Built on the first call and kept, so the views handed out do not dangle.
  static const std::array<std::string, kAccountFields.size()> kIsoKeys = [] {
    std::array<std::string, kAccountFields.size()> keys;
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = std::string(kAccountFields[i].key) + "_iso";
    return keys;
  }();
  return kIsoKeys[static_cast<size_t>(date)];
}

std::array<char, kReservedHexLength> ReservedHex(const AccountRecord& record) {
  static constexpr std::array<std::array<char, 2>, 256> kHex = [] {
    std::array<std::array<char, 2>, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
      table[byte] = {"0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 15]};
    return table;
  }();
  std::array<char, kReservedHexLength> hex;
  // The ranges follow each other without a gap. kReservedHexLength sums the same widths, so the
  // last pair ends exactly at the end of hex.
  size_t at = 0;
  for (const ReservedBytes& range : kAccountReserved) {
    for (size_t i = 0; i < range.width; ++i, at += 2) {
      std::memcpy(&hex[at], kHex[record.bytes()[range.offset + i]].data(), 2);
    }
  }
  return hex;
}

}  // namespace hord
