/*
 * Reads and writes the fields of an account's raw bytes, taking each offset, width and kind from
 * the layout table. Setters store by kind, while NumberAsRead and NoviceModeAsRead turn stored
 * oddities into the values the programs see. SameField and FieldText build on these, so comparing
 * and showing follow the same rules.
 */
#include "bank/account_record.h"

#include <algorithm>
#include <cstring>

namespace hord {
namespace {

// The text the editor shows a fractional charge as, and compares it by.
std::string ShownReal(const PackedReal& value) { return RealToText(UnpackReal(value), 6, 3); }

}  // namespace

AccountRecord AccountRecord::Empty() {
  AccountRecord r;
  r.bytes_.fill(' ');
  r.SetName("*");
  // The fill left spaces in the numeric fields too, which are not zero bytes, so each gets an
  // explicit zero.
  for (AccountField field : kEveryAccountField) {
    const FieldKind kind = FieldOf(field).kind;
    if (IsCounter(kind)) r.SetNumber(field, 0);
    if (kind == FieldKind::kPackedReal) r.SetPacked(field, PackedReal{});
  }
  r.SetNoviceMode('Y');
  return r;
}

std::string AccountRecord::Name() const { return std::string(NameView()); }

void AccountRecord::SetName(std::string_view name) { SetText(AccountField::kName, name); }

std::string AccountRecord::Password() const { return std::string(Text(AccountField::kPassword)); }

void AccountRecord::SetPassword(std::string_view text) { SetText(AccountField::kPassword, text); }

std::string AccountRecord::DateField(Date which) const { return std::string(DateView(which)); }

// Does no range check: the value is cut to the field's width, so 40000 in a signed 16-bit counter
// is stored as -25536 and then reads as 0. A field that is no counter is left unchanged.
void AccountRecord::SetNumber(AccountField field, int32_t value) {
  const RecordField& f = FieldOf(field);
  switch (f.kind) {
    case FieldKind::kInt16:
      Store16(&bytes_[f.offset], static_cast<int16_t>(value));
      break;
    case FieldKind::kUInt16:
      StoreU16(&bytes_[f.offset], static_cast<uint16_t>(value));
      break;
    case FieldKind::kInt32:
      Store32(&bytes_[f.offset], value);
      break;
    default:
      break;
  }
}

void AccountRecord::SetText(AccountField field, std::string_view text) {
  const RecordField& f = FieldOf(field);
  if (f.kind == FieldKind::kCounted) {
    StoreCounted(&bytes_[f.offset], f.width - 1u, text);
    return;
  }
  // Text beyond the width is dropped and a shorter one padded, so a four-letter password is
  // followed by 11 spaces and nothing of the old one remains.
  for (size_t i = 0; i < f.width; ++i) {
    bytes_[f.offset + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
  }
}

// The kind is not checked here or in SetPacked, so the field must be a fractional charge.
PackedReal AccountRecord::Packed(AccountField field) const {
  PackedReal p;
  std::copy_n(&bytes_[FieldOf(field).offset], p.bytes.size(), p.bytes.begin());
  return p;
}

void AccountRecord::SetPacked(AccountField field, const PackedReal& value) {
  std::copy(value.bytes.begin(), value.bytes.end(), &bytes_[FieldOf(field).offset]);
}

// Rewrites just the counters: blank markers and negative values become 0, other values stay as
// they were.
void AccountRecord::Normalise() {
  for (AccountField field : kEveryAccountField) {
    if (IsCounter(FieldOf(field).kind)) SetNumber(field, NumberAsRead(*this, field));
  }
}

uint8_t NoviceModeAsRead(const AccountRecord& record) {
  const uint8_t flag = record.NoviceMode();
  // The test is exact, so a lower-case 'n' counts as Y.
  return flag == 'Y' || flag == 'N' ? flag : 'Y';
}

int32_t NumberAsRead(const AccountRecord& record, AccountField field) {
  const int32_t stored = record.Number(field);
  switch (FieldOf(field).kind) {
    case FieldKind::kInt16:
      return stored == AccountRecord::kBlank16 || stored < 0 ? 0 : stored;
    case FieldKind::kUInt16:
      // No sign test here: charges use the upper half of the range, up to 65500 in the editor.
      return stored == AccountRecord::kBlank16 ? 0 : stored;
    case FieldKind::kInt32:
      return stored == AccountRecord::kBlank32 || stored < 0 ? 0 : stored;
    default:
      return 0;
  }
}

bool SameField(const AccountRecord& a, const AccountRecord& b, AccountField field,
               Reading reading) {
  // The same bytes read the same, however they are read; only a field that differs is read,
  // which for a fractional charge means formatting it.
  const RecordField& stored = FieldOf(field);
  if (std::memcmp(&a.bytes()[stored.offset], &b.bytes()[stored.offset], stored.width) == 0) {
    return true;
  }
  const FieldKind kind = stored.kind;
  if (IsCounter(kind)) {
    // A stored -5 and a stored 0 are the same as read but differ as stored.
    return reading == Reading::kAsRead ? NumberAsRead(a, field) == NumberAsRead(b, field)
                                       : a.Number(field) == b.Number(field);
  }
  // Compared as shown under either reading: 1.0001 and 1.0004 both show 1.000 and so count as the
  // same.
  if (kind == FieldKind::kPackedReal) {
    const PackedReal x = a.Packed(field);
    const PackedReal y = b.Packed(field);
    // The same bytes show the same; only different ones need their texts, which cost a lot
    // when every field of a whole bank is compared.
    return x == y || ShownReal(x) == ShownReal(y);
  }
  return a.Text(field) == b.Text(field);
}

std::string FieldText(const AccountRecord& record, AccountField field) {
  const FieldKind kind = FieldOf(field).kind;
  if (IsCounter(kind)) return std::to_string(NumberAsRead(record, field));
  if (kind == FieldKind::kPackedReal) {
    std::string shown = ShownReal(record.Packed(field));
    // The text is formatted to a width of 6, so a short number such as 1.500 loses its leading
    // space here.
    shown.erase(0, shown.find_first_not_of(' '));
    return shown;
  }
  return std::string(record.Text(field));
}

}  // namespace hord
