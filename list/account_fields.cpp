#include "list/account_fields.h"

namespace hord {

std::string_view FieldTexts::Real(const PackedReal& value) {
  std::string_view bytes(reinterpret_cast<const char*>(value.bytes.data()), value.bytes.size());
  return reals_.Get(bytes, [&](std::string_view) { return RealText(value); });
}

std::array<char, kReservedHexLength> ReservedHex(const AccountRecord& record) {
  static constexpr std::array<int, 7> kSingles = {26, 44, 53, 66, 75, 84, 120};
  static const std::array<std::array<char, 2>, 256> kHex = [] {
    std::array<std::array<char, 2>, 256> table;
    for (int byte = 0; byte < 256; ++byte)
      table[byte] = {"0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 15]};
    return table;
  }();
  std::array<char, kReservedHexLength> hex;
  size_t next = 0;
  auto put = [&](int at) {
    const std::array<char, 2>& pair = kHex[record.bytes()[at]];
    hex[next++] = pair[0];
    hex[next++] = pair[1];
  };
  for (int at : kSingles) put(at);
  for (int at = 103; at < 119; ++at) put(at);
  return hex;
}

}  // namespace hord
