// The security table's record, layout "2.2A": 72 bytes, one per security level.
//
// Offset Size Field               Offset Size Field
//   0     1   marker, 221 (0xDD)    19    6   AnnualTimeCharge (Real6)
//   1     2   Level                 25    6   AnnualByteCharge (Real6)
//   3     2   MaxTimeBalance        31    2   NewUserTime
//   5     2   MaxTimePerDay         33    2   NewUserBytes
//   7     6   MaxByteBalance (Real6) 35  37   reserved, kept as read
//  13     6   MaxBytesPerDay (Real6)
// Integers are signed 16-bit little-endian.
//
// The older layouts the table is converted from: layout "2.2", 31 bytes, marker 220 (0xDC)
// followed by bytes 1 to 30 laid out as above; and the old layout, 18 bytes without a marker:
// Level, MaxTimeBalance, MaxTimePerDay, MaxByteBalance, MaxBytesPerDay at offsets 0, 2, 4, 6,
// 12. A file is recognised by its first byte alone.
#pragma once

#include <array>
#include <cstdint>

#include "bank/packed_real.h"
#include "platform/record_fields.h"

namespace hord {

class SecurityRecord {
 public:
  static constexpr size_t kSize = 72;
  static constexpr uint8_t kMarker = 221;
  static constexpr uint8_t kMarker22 = 220;
  static constexpr size_t kSize22 = 31;
  static constexpr size_t kSizeOld = 18;

  // Marker 221 and 71 zero bytes: level 0, every value 0, both charges 0.0.
  SecurityRecord();
  // The 2.2A record of a record of layout 2.2 (both charges kept) or of the old layout (both
  // charges 0.0); the new-user values and reserved bytes are zero.
  static SecurityRecord From22(const uint8_t* bytes);
  static SecurityRecord FromOld(const uint8_t* bytes);

  std::array<uint8_t, kSize>& bytes() { return bytes_; }
  const std::array<uint8_t, kSize>& bytes() const { return bytes_; }

  int16_t Level() const { return Get16(kLevelAt); }
  void SetLevel(int16_t v) { Set16(kLevelAt, v); }
  int16_t MaxTimeBalance() const { return Get16(kMaxTimeBalanceAt); }
  void SetMaxTimeBalance(int16_t v) { Set16(kMaxTimeBalanceAt, v); }
  int16_t MaxTimePerDay() const { return Get16(kMaxTimePerDayAt); }
  void SetMaxTimePerDay(int16_t v) { Set16(kMaxTimePerDayAt, v); }
  Real6 MaxByteBalance() const { return GetReal(kMaxByteBalanceAt); }
  void SetMaxByteBalance(const Real6& v) { SetReal(kMaxByteBalanceAt, v); }
  Real6 MaxBytesPerDay() const { return GetReal(kMaxBytesPerDayAt); }
  void SetMaxBytesPerDay(const Real6& v) { SetReal(kMaxBytesPerDayAt, v); }
  Real6 AnnualTimeCharge() const { return GetReal(kAnnualTimeChargeAt); }
  void SetAnnualTimeCharge(const Real6& v) { SetReal(kAnnualTimeChargeAt, v); }
  Real6 AnnualByteCharge() const { return GetReal(kAnnualByteChargeAt); }
  void SetAnnualByteCharge(const Real6& v) { SetReal(kAnnualByteChargeAt, v); }
  int16_t NewUserTime() const { return Get16(kNewUserTimeAt); }
  void SetNewUserTime(int16_t v) { Set16(kNewUserTimeAt, v); }
  int16_t NewUserBytes() const { return Get16(kNewUserBytesAt); }
  void SetNewUserBytes(int16_t v) { Set16(kNewUserBytesAt, v); }

  bool operator==(const SecurityRecord&) const = default;

 private:
  // Where the fields start.
  static constexpr size_t kMarkerAt = 0;
  static constexpr size_t kLevelAt = 1;
  static constexpr size_t kMaxTimeBalanceAt = 3;
  static constexpr size_t kMaxTimePerDayAt = 5;
  static constexpr size_t kMaxByteBalanceAt = 7;
  static constexpr size_t kMaxBytesPerDayAt = 13;
  static constexpr size_t kAnnualTimeChargeAt = 19;
  static constexpr size_t kAnnualByteChargeAt = 25;
  static constexpr size_t kNewUserTimeAt = 31;
  static constexpr size_t kNewUserBytesAt = 33;

  int16_t Get16(size_t at) const { return Load16(&bytes_[at]); }
  void Set16(size_t at, int16_t v) { Store16(&bytes_[at], v); }
  Real6 GetReal(size_t at) const;
  void SetReal(size_t at, const Real6& v);

  std::array<uint8_t, kSize> bytes_{};
};

}  // namespace hord
