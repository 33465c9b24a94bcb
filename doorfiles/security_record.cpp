#include "doorfiles/security_record.h"

#include <algorithm>

namespace hord {

SecurityRecord::SecurityRecord() { bytes_[0] = kMarker; }

SecurityRecord SecurityRecord::From22(const uint8_t* bytes) {
  SecurityRecord record;
  std::copy(bytes + 1, bytes + kSize22, record.bytes_.begin() + 1);
  return record;
}

SecurityRecord SecurityRecord::FromOld(const uint8_t* bytes) {
  SecurityRecord record;
  std::copy(bytes, bytes + kSizeOld, record.bytes_.begin() + 1);
  return record;
}

Real6 SecurityRecord::GetReal(size_t at) const {
  Real6 r;
  std::copy(bytes_.begin() + at, bytes_.begin() + at + 6, r.bytes.begin());
  return r;
}

void SecurityRecord::SetReal(size_t at, const Real6& v) {
  std::copy(v.bytes.begin(), v.bytes.end(), bytes_.begin() + at);
}

}  // namespace hord
