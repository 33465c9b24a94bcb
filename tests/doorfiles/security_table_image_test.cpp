#include "doorfiles/security_table_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hord {
namespace {

// A record of `level` told apart from its equals by its time balance.
SecurityRecord Tagged(int16_t level, int16_t tag) {
  SecurityRecord record;
  record.SetLevel(level);
  record.SetMaxTimeBalance(tag);
  return record;
}

struct SortCase {
  const char* why;
  std::vector<int16_t> levels;  // the records are tagged 0, 1, 2 ... in this order
  std::vector<int16_t> tags;    // the tags in the order the sort leaves them
};

TEST(ExchangeSortByLevelTest, LeavesTheOrderOfTheExchangeSortTiesIncluded) {
  const SortCase kCases[] = {
      {"equal levels keep their order when nothing passes between them",
       {10, 0, 50, 10},
       {2, 0, 3, 1}},
      {"an exchange with a higher level carries the first of two equals past the second",
       {5, 10, 10, 20},
       {3, 2, 1, 0}},
      {"levels are signed", {-1, 3, 0}, {1, 2, 0}},
      {"a sorted table stays as it is", {110, 20, 20, 0}, {0, 1, 2, 3}},
      {"all equal", {7, 7, 7}, {0, 1, 2}},
      {"one record", {0}, {0}},
      {"none", {}, {}},
  };
  for (const SortCase& c : kCases) {
    std::vector<SecurityRecord> records;
    for (size_t i = 0; i < c.levels.size(); ++i) {
      records.push_back(Tagged(c.levels[i], static_cast<int16_t>(i)));
    }
    ExchangeSortByLevel(records);
    std::vector<int16_t> tags;
    for (const SecurityRecord& record : records) tags.push_back(record.MaxTimeBalance());
    EXPECT_EQ(tags, c.tags) << c.why;
  }
}

TEST(SecurityTableImageTest, KeepsEveryByteThroughARoundTripAPartRecordIncluded) {
  std::string bytes;
  for (int16_t level : {3, 1}) {
    const SecurityRecord record = Tagged(level, level);
    bytes.append(record.bytes().begin(), record.bytes().end());
  }
  bytes += "xyz";  // a part record left at the end
  const SecurityTableImage image = SecurityTableImage::Of(bytes);
  ASSERT_EQ(image.records.size(), 2u);
  EXPECT_EQ(image.records[1].Level(), 1);
  EXPECT_EQ(image.tail, "xyz");
  EXPECT_EQ(image.Bytes(), bytes);
}

}  // namespace
}  // namespace hord
