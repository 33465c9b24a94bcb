// The security table's record, layout "2.2A": 72 bytes, one per security level, described
// field by field in `kSecurityFields`. Integers are signed 16-bit little-endian.
//
// The older layouts the table is converted from: layout "2.2", 31 bytes, marker 220 (0xDC)
// followed by the fields up to AnnualByteCharge laid out as here; and the old layout, 18
// bytes without a marker: the fields from Level to MaxBytesPerDay, laid out as here from its
// first byte. A file is recognised by its first byte alone.
#pragma once

#include <array>
#include <cstdint>

#include "bank/packed_real.h"
#include "platform/record_fields.h"

namespace hord {

// The fields, in record order; each indexes `kSecurityFields`.
enum class SecurityField : uint8_t {
  kMarker,
  kLevel,
  kMaxTimeBalance,
  kMaxTimePerDay,
  kMaxByteBalance,
  kMaxBytesPerDay,
  kAnnualTimeCharge,
  kAnnualByteCharge,
  kNewUserTime,
  kNewUserBytes,
};

inline constexpr size_t kSecurityRecordSize = 72;

inline constexpr std::array<RecordField, 10> kSecurityFields = {{
    {0, 1, FieldKind::kMarker, "Marker"},
    {1, 2, FieldKind::kInt16, "Level"},
    {3, 2, FieldKind::kInt16, "MaxTimeBalance"},
    {5, 2, FieldKind::kInt16, "MaxTimePerDay"},
    {7, 6, FieldKind::kReal6, "MaxByteBalance"},
    {13, 6, FieldKind::kReal6, "MaxBytesPerDay"},
    {19, 6, FieldKind::kReal6, "AnnualTimeCharge"},
    {25, 6, FieldKind::kReal6, "AnnualByteCharge"},
    {31, 2, FieldKind::kInt16, "NewUserTime"},
    {33, 2, FieldKind::kInt16, "NewUserBytes"},
}};
// Kept as read; zero in a record made here.
inline constexpr std::array<ReservedBytes, 1> kSecurityReserved = {{{35, 37}}};

constexpr const RecordField& FieldOf(SecurityField field) {
  return kSecurityFields[static_cast<size_t>(field)];
}

static_assert(CoversOnce(kSecurityRecordSize, kSecurityFields, kSecurityReserved));

class SecurityRecord {
 public:
  static constexpr size_t kSize = kSecurityRecordSize;
  static constexpr uint8_t kMarker = 221;
  static constexpr uint8_t kMarker22 = 220;
  // The older layouts end where these fields end.
  static constexpr size_t kSize22 = FieldOf(SecurityField::kAnnualByteCharge).end();
  static constexpr size_t kSizeOld =
      FieldOf(SecurityField::kMaxBytesPerDay).end() - FieldOf(SecurityField::kLevel).offset;

  // Marker 221 and 71 zero bytes: level 0, every value 0, both charges 0.0.
  SecurityRecord();
  // The 2.2A record of a record of layout 2.2 (both charges kept) or of the old layout (both
  // charges 0.0); the new-user values and reserved bytes are zero.
  static SecurityRecord From22(const uint8_t* bytes);
  static SecurityRecord FromOld(const uint8_t* bytes);

  std::array<uint8_t, kSize>& bytes() { return bytes_; }
  const std::array<uint8_t, kSize>& bytes() const { return bytes_; }

  int16_t Level() const { return Get16(SecurityField::kLevel); }
  void SetLevel(int16_t v) { Set16(SecurityField::kLevel, v); }
  int16_t MaxTimeBalance() const { return Get16(SecurityField::kMaxTimeBalance); }
  void SetMaxTimeBalance(int16_t v) { Set16(SecurityField::kMaxTimeBalance, v); }
  int16_t MaxTimePerDay() const { return Get16(SecurityField::kMaxTimePerDay); }
  void SetMaxTimePerDay(int16_t v) { Set16(SecurityField::kMaxTimePerDay, v); }
  Real6 MaxByteBalance() const { return GetReal(SecurityField::kMaxByteBalance); }
  void SetMaxByteBalance(const Real6& v) { SetReal(SecurityField::kMaxByteBalance, v); }
  Real6 MaxBytesPerDay() const { return GetReal(SecurityField::kMaxBytesPerDay); }
  void SetMaxBytesPerDay(const Real6& v) { SetReal(SecurityField::kMaxBytesPerDay, v); }
  Real6 AnnualTimeCharge() const { return GetReal(SecurityField::kAnnualTimeCharge); }
  void SetAnnualTimeCharge(const Real6& v) { SetReal(SecurityField::kAnnualTimeCharge, v); }
  Real6 AnnualByteCharge() const { return GetReal(SecurityField::kAnnualByteCharge); }
  void SetAnnualByteCharge(const Real6& v) { SetReal(SecurityField::kAnnualByteCharge, v); }
  int16_t NewUserTime() const { return Get16(SecurityField::kNewUserTime); }
  void SetNewUserTime(int16_t v) { Set16(SecurityField::kNewUserTime, v); }
  int16_t NewUserBytes() const { return Get16(SecurityField::kNewUserBytes); }
  void SetNewUserBytes(int16_t v) { Set16(SecurityField::kNewUserBytes, v); }

  bool operator==(const SecurityRecord&) const = default;

 private:
  static constexpr size_t kMarkerAt = FieldOf(SecurityField::kMarker).offset;
  static constexpr size_t kLevelAt = FieldOf(SecurityField::kLevel).offset;

  int16_t Get16(SecurityField f) const { return Load16(&bytes_[FieldOf(f).offset]); }
  void Set16(SecurityField f, int16_t v) { Store16(&bytes_[FieldOf(f).offset], v); }
  Real6 GetReal(SecurityField f) const;
  void SetReal(SecurityField f, const Real6& v);

  std::array<uint8_t, kSize> bytes_{};
};

}  // namespace hord
