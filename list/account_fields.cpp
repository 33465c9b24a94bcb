#include "list/account_fields.h"

namespace hord {

std::string_view FieldTexts::Real(const PackedReal& value) {
  std::string_view bytes(reinterpret_cast<const char*>(value.bytes.data()), value.bytes.size());
  return reals_.Get(bytes, [&](std::string_view) { return RealText(value); });
}

std::array<char, kReservedHexLength> ReservedHex(const AccountRecord& record) {
  static constexpr std::array<int, 7> kSingles = {26, 44, 53, 66, 75, 84, 120};
  static constexpr char kHex[] = "0123456789abcdef";
  std::array<char, kReservedHexLength> hex;
  size_t next = 0;
  auto put = [&](int at) {
    uint8_t byte = record.bytes()[at];
    hex[next++] = kHex[byte >> 4];
    hex[next++] = kHex[byte & 15];
  };
  for (int at : kSingles) put(at);
  for (int at = 103; at < 119; ++at) put(at);
  return hex;
}

}  // namespace hord
