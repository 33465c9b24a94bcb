/*
 * Splits the bytes of a table into records and an unfinished tail, joins them again, and sorts
 * records by level.
 */
#include "doorfiles/security_table_image.h"

#include <utility>

namespace hord {

SecurityTableImage SecurityTableImage::Of(std::string_view bytes) {
  SecurityTableImage image;
  // At 72 bytes a record, 150 bytes give two records and a tail of 6.
  const size_t whole = bytes.size() / SecurityRecord::kSize;
  image.records.resize(whole);
  for (size_t i = 0; i < whole; ++i) {
    const std::string_view record = bytes.substr(i * SecurityRecord::kSize, SecurityRecord::kSize);
    std::copy(record.begin(), record.end(), image.records[i].bytes().begin());
  }
  image.tail = std::string(bytes.substr(whole * SecurityRecord::kSize));
  return image;
}

std::string SecurityTableImage::Bytes() const {
  std::string bytes;
  bytes.reserve(records.size() * SecurityRecord::kSize + tail.size());
  for (const SecurityRecord& record : records) {
    bytes.append(record.bytes().begin(), record.bytes().end());
  }
  return bytes + tail;
}

void ExchangeSortByLevel(std::vector<SecurityRecord>& records) {
  for (size_t i = 0; i < records.size(); ++i) {
    for (size_t j = i + 1; j < records.size(); ++j) {
      // With 5, 10 (a), 10 (b), 20 the first pass gives 20, 5, 10 (b), 10 (a); there the equal
      // levels change places.
      if (records[i].Level() < records[j].Level()) std::swap(records[i], records[j]);
    }
  }
}

}  // namespace hord
