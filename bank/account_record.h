// The 121-byte record of the account data bank, exactly as the door writes it.
//
// Offset Size Field            Offset Size Field
//   0    26   Name (counted)     67    6   BytesStoredDate
//  26     1   reserved           73    2   BytesStored
//  27    15   Password           75    1   reserved
//  42     2   TimeBalance        76    6   BytesUsedDate
//  44     1   reserved           82    2   BytesUsed
//  45     6   TimeStoredDate     84    1   reserved
//  51     2   TimeStored         85    6   LastOnDate (YYMMDD)
//  53     1   reserved           91    2   TimeCharges (unsigned)
//  54     6   TimeUsedDate       93    2   ByteCharges (unsigned)
//  60     2   TimeUsed           95    4   FracTimeCharge (PackedReal)
//  62     4   ByteBalance        99    4   FracByteCharge (PackedReal)
//  66     1   reserved          103   16   reserved
//                               119    1   NoviceMode ('Y' or 'N')
//                               120    1   reserved
// Integers are little-endian, signed unless marked. Character fields are space-padded and have
// no length byte. Reserved bytes are never read or changed on their own: a record read and
// written back keeps them as they were.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "bank/packed_real.h"
#include "platform/record_fields.h"

namespace hord {

class AccountRecord {
 public:
  static constexpr size_t kSize = 121;
  static constexpr size_t kNameCapacity = 25;
  static constexpr size_t kPasswordLength = 15;
  static constexpr size_t kDateLength = 6;
  // A counter holding two spaces is blank and counts as 0.
  static constexpr int16_t kBlank16 = 0x2020;
  static constexpr int32_t kBlank32 = 0x20202020;

  // All 121 bytes zero; use Empty() for the record that marks a free slot.
  AccountRecord() = default;
  // Every byte a space, then Name "*", the counters and reals 0, NoviceMode 'Y'.
  static AccountRecord Empty();

  std::array<uint8_t, kSize>& bytes() { return bytes_; }
  const std::array<uint8_t, kSize>& bytes() const { return bytes_; }

  // The name as stored; a length byte above 25 counts as 25.
  std::string Name() const;
  // The same, viewing the record's own bytes (valid while the record lives and is unchanged).
  // Inline, as are the other views: the listings read them for every record.
  std::string_view NameView() const { return LoadCounted(&bytes_[kNameAt], kNameCapacity); }
  // Cut to 25 characters; bytes past the new length are left as they were.
  void SetName(std::string_view name);

  std::string Password() const;             // 15 characters
  void SetPassword(std::string_view text);  // space-padded or cut to 15

  enum class Date { kTimeStored, kTimeUsed, kBytesStored, kBytesUsed, kLastOn };
  std::string DateField(Date which) const;       // 6 characters
  std::string_view DateView(Date which) const {  // the same, in place
    return {reinterpret_cast<const char*>(&bytes_[DateOffset(which)]), kDateLength};
  }
  void SetDateField(Date which, std::string_view text);  // space-padded or cut to 6

  int16_t TimeBalance() const { return Get16(kTimeBalanceAt); }
  void SetTimeBalance(int16_t v) { Set16(kTimeBalanceAt, v); }
  int16_t TimeStored() const { return Get16(kTimeStoredAt); }
  void SetTimeStored(int16_t v) { Set16(kTimeStoredAt, v); }
  int16_t TimeUsed() const { return Get16(kTimeUsedAt); }
  void SetTimeUsed(int16_t v) { Set16(kTimeUsedAt, v); }
  int32_t ByteBalance() const { return Get32(kByteBalanceAt); }
  void SetByteBalance(int32_t v) { Set32(kByteBalanceAt, v); }
  int16_t BytesStored() const { return Get16(kBytesStoredAt); }
  void SetBytesStored(int16_t v) { Set16(kBytesStoredAt, v); }
  int16_t BytesUsed() const { return Get16(kBytesUsedAt); }
  void SetBytesUsed(int16_t v) { Set16(kBytesUsedAt, v); }
  uint16_t TimeCharges() const { return GetU16(kTimeChargesAt); }
  void SetTimeCharges(uint16_t v) { SetU16(kTimeChargesAt, v); }
  uint16_t ByteCharges() const { return GetU16(kByteChargesAt); }
  void SetByteCharges(uint16_t v) { SetU16(kByteChargesAt, v); }
  PackedReal FracTimeCharge() const { return GetPacked(kFracTimeChargeAt); }
  void SetFracTimeCharge(const PackedReal& v) { SetPacked(kFracTimeChargeAt, v); }
  PackedReal FracByteCharge() const { return GetPacked(kFracByteChargeAt); }
  void SetFracByteCharge(const PackedReal& v) { SetPacked(kFracByteChargeAt, v); }
  uint8_t NoviceMode() const { return bytes_[kNoviceModeAt]; }
  void SetNoviceMode(uint8_t c) { bytes_[kNoviceModeAt] = c; }

  // The blank-marker rule, applied on every read and write: the five 16-bit counters and
  // ByteBalance become 0 when blank or negative; the two charge counters when blank.
  void Normalise();

  bool operator==(const AccountRecord&) const = default;

 private:
  // Byte offsets of the fields, as in the table above.
  static constexpr size_t kNameAt = 0;
  static constexpr size_t kPasswordAt = 27;
  static constexpr size_t kTimeBalanceAt = 42;
  static constexpr size_t kTimeStoredDateAt = 45;
  static constexpr size_t kTimeStoredAt = 51;
  static constexpr size_t kTimeUsedDateAt = 54;
  static constexpr size_t kTimeUsedAt = 60;
  static constexpr size_t kByteBalanceAt = 62;
  static constexpr size_t kBytesStoredDateAt = 67;
  static constexpr size_t kBytesStoredAt = 73;
  static constexpr size_t kBytesUsedDateAt = 76;
  static constexpr size_t kBytesUsedAt = 82;
  static constexpr size_t kLastOnDateAt = 85;
  static constexpr size_t kTimeChargesAt = 91;
  static constexpr size_t kByteChargesAt = 93;
  static constexpr size_t kFracTimeChargeAt = 95;
  static constexpr size_t kFracByteChargeAt = 99;
  static constexpr size_t kNoviceModeAt = 119;

  static constexpr size_t DateOffset(Date which) {
    switch (which) {
      case Date::kTimeStored:
        return kTimeStoredDateAt;
      case Date::kTimeUsed:
        return kTimeUsedDateAt;
      case Date::kBytesStored:
        return kBytesStoredDateAt;
      case Date::kBytesUsed:
        return kBytesUsedDateAt;
      case Date::kLastOn:
        return kLastOnDateAt;
    }
    return kLastOnDateAt;
  }

  int16_t Get16(size_t at) const { return Load16(&bytes_[at]); }
  void Set16(size_t at, int16_t v) { Store16(&bytes_[at], v); }
  uint16_t GetU16(size_t at) const { return LoadU16(&bytes_[at]); }
  void SetU16(size_t at, uint16_t v) { StoreU16(&bytes_[at], v); }
  int32_t Get32(size_t at) const { return Load32(&bytes_[at]); }
  void Set32(size_t at, int32_t v) { Store32(&bytes_[at], v); }
  PackedReal GetPacked(size_t at) const;
  void SetPacked(size_t at, const PackedReal& v);

  std::array<uint8_t, kSize> bytes_{};
};

}  // namespace hord
