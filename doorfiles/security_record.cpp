#include "doorfiles/security_record.h"

#include <algorithm>

namespace hord {

SecurityRecord::SecurityRecord() { bytes_[kMarkerAt] = kMarker; }

SecurityRecord SecurityRecord::From22(const uint8_t* bytes) {
  SecurityRecord record;
  // Behind its own marker, a 2.2 record is laid out as the start of this one.
  std::copy(bytes + kLevelAt, bytes + kSize22, record.bytes_.begin() + kLevelAt);
  return record;
}

SecurityRecord SecurityRecord::FromOld(const uint8_t* bytes) {
  SecurityRecord record;
  // The old layout has no marker: its fields come from its first byte on.
  std::copy(bytes, bytes + kSizeOld, record.bytes_.begin() + kLevelAt);
  return record;
}

Real6 SecurityRecord::GetReal(SecurityField f) const {
  Real6 r;
  std::copy_n(bytes_.begin() + FieldOf(f).offset, r.bytes.size(), r.bytes.begin());
  return r;
}

void SecurityRecord::SetReal(SecurityField f, const Real6& v) {
  std::copy(v.bytes.begin(), v.bytes.end(), bytes_.begin() + FieldOf(f).offset);
}

}  // namespace hord
