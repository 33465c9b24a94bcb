// The account record: its 121 bytes, laid out as bank/account_layout.h describes them, and
// typed access to every field.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "bank/account_layout.h"
#include "bank/packed_real.h"
#include "platform/record_fields.h"

namespace hord {

class AccountRecord {
 public:
  static constexpr size_t kSize = kAccountRecordSize;
  static constexpr size_t kNameCapacity = TextCapacity(AccountField::kName);
  static constexpr size_t kPasswordLength = TextCapacity(AccountField::kPassword);
  static constexpr size_t kDateLength = TextCapacity(AccountField::kLastOnDate);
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
  std::string_view NameView() const { return Text(AccountField::kName); }
  // A name beginning with "*" marks a slot the account editor may reuse for a new account.
  bool IsFreeSlot() const {
    const std::string_view name = NameView();
    return !name.empty() && name[0] == '*';
  }
  // Cut to 25 characters; bytes past the new length are left as they were.
  void SetName(std::string_view name);

  std::string Password() const;             // 15 characters
  void SetPassword(std::string_view text);  // space-padded or cut to 15

  enum class Date : uint8_t {
    kTimeStored = static_cast<uint8_t>(AccountField::kTimeStoredDate),
    kTimeUsed = static_cast<uint8_t>(AccountField::kTimeUsedDate),
    kBytesStored = static_cast<uint8_t>(AccountField::kBytesStoredDate),
    kBytesUsed = static_cast<uint8_t>(AccountField::kBytesUsedDate),
    kLastOn = static_cast<uint8_t>(AccountField::kLastOnDate),
  };
  static constexpr AccountField FieldOfDate(Date which) { return static_cast<AccountField>(which); }
  std::string DateField(Date which) const;       // 6 characters
  std::string_view DateView(Date which) const {  // the same, in place
    return Text(FieldOfDate(which));
  }
  void SetDateField(Date which, std::string_view text) {  // space-padded or cut to 6
    SetText(FieldOfDate(which), text);
  }

  int16_t TimeBalance() const { return Get16(AccountField::kTimeBalance); }
  void SetTimeBalance(int16_t v) { Set16(AccountField::kTimeBalance, v); }
  int16_t TimeStored() const { return Get16(AccountField::kTimeStored); }
  void SetTimeStored(int16_t v) { Set16(AccountField::kTimeStored, v); }
  int16_t TimeUsed() const { return Get16(AccountField::kTimeUsed); }
  void SetTimeUsed(int16_t v) { Set16(AccountField::kTimeUsed, v); }
  int32_t ByteBalance() const { return Get32(AccountField::kByteBalance); }
  void SetByteBalance(int32_t v) { Set32(AccountField::kByteBalance, v); }
  int16_t BytesStored() const { return Get16(AccountField::kBytesStored); }
  void SetBytesStored(int16_t v) { Set16(AccountField::kBytesStored, v); }
  int16_t BytesUsed() const { return Get16(AccountField::kBytesUsed); }
  void SetBytesUsed(int16_t v) { Set16(AccountField::kBytesUsed, v); }
  uint16_t TimeCharges() const { return GetU16(AccountField::kTimeCharges); }
  void SetTimeCharges(uint16_t v) { SetU16(AccountField::kTimeCharges, v); }
  uint16_t ByteCharges() const { return GetU16(AccountField::kByteCharges); }
  void SetByteCharges(uint16_t v) { SetU16(AccountField::kByteCharges, v); }
  PackedReal FracTimeCharge() const { return Packed(AccountField::kFracTimeCharge); }
  void SetFracTimeCharge(const PackedReal& v) { SetPacked(AccountField::kFracTimeCharge, v); }
  PackedReal FracByteCharge() const { return Packed(AccountField::kFracByteCharge); }
  void SetFracByteCharge(const PackedReal& v) { SetPacked(AccountField::kFracByteCharge, v); }
  uint8_t NoviceMode() const { return bytes_[FieldOf(AccountField::kNoviceMode).offset]; }
  void SetNoviceMode(uint8_t c) { bytes_[FieldOf(AccountField::kNoviceMode).offset] = c; }

  // Any field by its description. A counter's stored value (the 16-bit ones widened) and a
  // new one, cut to the field's width; a text field's characters in place (a counted one's
  // within its length) and new ones, set as SetName and SetPassword set theirs; a real's bytes.
  int32_t Number(AccountField field) const {
    const RecordField& f = FieldOf(field);
    switch (f.kind) {
      case FieldKind::kInt16:
        return Load16(&bytes_[f.offset]);
      case FieldKind::kUInt16:
        return LoadU16(&bytes_[f.offset]);
      case FieldKind::kInt32:
        return Load32(&bytes_[f.offset]);
      default:
        return 0;
    }
  }
  void SetNumber(AccountField field, int32_t value);
  std::string_view Text(AccountField field) const {
    const RecordField& f = FieldOf(field);
    if (f.kind == FieldKind::kCounted) return LoadCounted(&bytes_[f.offset], f.width - 1u);
    return {reinterpret_cast<const char*>(&bytes_[f.offset]), f.width};
  }
  void SetText(AccountField field, std::string_view text);
  PackedReal Packed(AccountField field) const;
  void SetPacked(AccountField field, const PackedReal& value);

  // The blank-marker rule, applied on every read and write: the five 16-bit counters and
  // ByteBalance become 0 when blank or negative; the two charge counters when blank.
  void Normalise();

  bool operator==(const AccountRecord&) const = default;

 private:
  int16_t Get16(AccountField f) const { return Load16(&bytes_[FieldOf(f).offset]); }
  void Set16(AccountField f, int16_t v) { Store16(&bytes_[FieldOf(f).offset], v); }
  uint16_t GetU16(AccountField f) const { return LoadU16(&bytes_[FieldOf(f).offset]); }
  void SetU16(AccountField f, uint16_t v) { StoreU16(&bytes_[FieldOf(f).offset], v); }
  int32_t Get32(AccountField f) const { return Load32(&bytes_[FieldOf(f).offset]); }
  void Set32(AccountField f, int32_t v) { Store32(&bytes_[FieldOf(f).offset], v); }

  std::array<uint8_t, kSize> bytes_{};
};

// How two records' fields are compared. kAsStored compares what the buffer holds, as the
// editor's change test does; kAsRead compares what the programs read, a counter's blank marker
// or negative value as 0 (see `Normalise`), so a sort's tidying is no difference. Both compare
// a name within its length and the fractional charges as shown at three decimals.
enum class Reading : uint8_t { kAsStored, kAsRead };

// A counter as the programs read it.
int32_t NumberAsRead(const AccountRecord& record, AccountField field);
// The novice flag as the programs read it: Y unless it is Y or N (a stored 'n' too).
uint8_t NoviceModeAsRead(const AccountRecord& record);
bool SameField(const AccountRecord& a, const AccountRecord& b, AccountField field,
               Reading reading = Reading::kAsRead);
// The value as the programs read it, as text: a counter in decimal, a text field's bytes as
// stored (CP437, a counted one within its length), a fractional charge at three decimals.
std::string FieldText(const AccountRecord& record, AccountField field);

}  // namespace hord
