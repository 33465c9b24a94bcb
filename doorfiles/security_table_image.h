// The whole security table in memory, for the operations that change the order of its records:
// the sort and the deletion make the new table here and it replaces the old one whole, so the
// file is never half way through a reordering.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "doorfiles/security_record.h"

namespace hord {

struct SecurityTableImage {
  std::vector<SecurityRecord> records;
  std::string tail;  // the bytes of a part record after the last whole one, kept as they are

  static SecurityTableImage Of(std::string_view bytes);
  std::string Bytes() const;
};

// Highest level first, by the exchange sort the table was always sorted with: for each place
// from the first, every later record of a higher level is exchanged into it in turn. Records of
// equal levels are never exchanged with each other, yet the exchanges with the others can
// change their order: levels 5, 10 (a), 10 (b), 20 give 20, 10 (b), 10 (a), 5. A stable sort
// would differ, so this is the order the door and the operator have always seen.
void ExchangeSortByLevel(std::vector<SecurityRecord>& records);

}  // namespace hord
