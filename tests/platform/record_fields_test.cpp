#include "platform/record_fields.h"

#include <gtest/gtest.h>

#include <array>

namespace hord {
namespace {

// Every record's description is checked by CoversOnce at compile time, so the check must
// refuse each way a description can go wrong.
TEST(RecordFieldsTest, CoversOnceRefusesOverlapsGapsAndFieldsPastTheEnd) {
  constexpr auto field = [](uint16_t offset, uint16_t width) {
    return RecordField{offset, width, FieldKind::kInt16, "F"};
  };
  using Fields = std::array<RecordField, 2>;
  using Reserved = std::array<ReservedBytes, 1>;
  EXPECT_TRUE(CoversOnce(6, Fields{field(0, 2), field(4, 2)}, Reserved{{{2, 2}}}));
  EXPECT_FALSE(CoversOnce(6, Fields{field(0, 3), field(2, 2)}, Reserved{{{4, 2}}}));  // overlap
  EXPECT_FALSE(CoversOnce(6, Fields{field(0, 2), field(4, 2)}, Reserved{{{2, 1}}}));  // a gap
  EXPECT_FALSE(
      CoversOnce(6, Fields{field(0, 2), field(4, 4)}, Reserved{{{2, 2}}}));  // past the end
  EXPECT_FALSE(CoversOnce(6, Fields{field(0, 2), field(2, 2)},
                          Reserved{{{2, 4}}}));  // reserved over a field
}

}  // namespace
}  // namespace hord
