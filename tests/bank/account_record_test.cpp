#include "bank/account_record.h"

#include <gtest/gtest.h>

namespace hord {
namespace {

std::vector<uint8_t> Repeat(int n, uint8_t b) { return std::vector<uint8_t>(n, b); }

TEST(AccountRecordTest, EmptyRecordByteByByte) {
  std::vector<uint8_t> expected = {0x01, 0x2A};
  auto add = [&](std::vector<uint8_t> part) {
    expected.insert(expected.end(), part.begin(), part.end());
  };
  add(Repeat(24, 0x20));
  add(Repeat(16, 0x20));  // reserved + password
  add({0, 0});            // TimeBalance
  add(Repeat(7, 0x20));   // reserved + TimeStoredDate
  add({0, 0});            // TimeStored
  add(Repeat(7, 0x20));
  add({0, 0});        // TimeUsed
  add({0, 0, 0, 0});  // ByteBalance
  add(Repeat(7, 0x20));
  add({0, 0});  // BytesStored
  add(Repeat(7, 0x20));
  add({0, 0});                    // BytesUsed
  add(Repeat(7, 0x20));           // reserved + LastOnDate
  add({0, 0, 0, 0});              // TimeCharges, ByteCharges
  add({0, 0, 0, 0, 0, 0, 0, 0});  // the two PackedReals
  add(Repeat(16, 0x20));
  add({0x59, 0x20});
  ASSERT_EQ(expected.size(), AccountRecord::kSize);
  AccountRecord empty = AccountRecord::Empty();
  EXPECT_EQ(std::vector<uint8_t>(empty.bytes().begin(), empty.bytes().end()), expected);
}

TEST(AccountRecordTest, BlankMarkerRule) {
  AccountRecord r = AccountRecord::Empty();
  r.SetTimeBalance(AccountRecord::kBlank16);
  r.SetTimeStored(-5);
  r.SetTimeCharges(0xFFFF);
  r.SetByteCharges(0x2020);
  r.SetByteBalance(AccountRecord::kBlank32);
  r.Normalise();
  EXPECT_EQ(r.TimeBalance(), 0);
  EXPECT_EQ(r.TimeStored(), 0);
  EXPECT_EQ(r.TimeCharges(), 65535);  // unsigned: not negative, kept
  EXPECT_EQ(r.ByteCharges(), 0);
  EXPECT_EQ(r.ByteBalance(), 0);
  r.SetByteBalance(8224);  // 20 20 00 00 is a real value
  r.Normalise();
  EXPECT_EQ(r.ByteBalance(), 8224);
}

TEST(AccountRecordTest, NameLengthByteIsNotTrusted) {
  AccountRecord r = AccountRecord::Empty();
  r.bytes()[0] = 200;
  EXPECT_EQ(r.Name().size(), 25u);
  EXPECT_EQ(r.bytes()[0], 200);  // the stored length byte is left as it is
  r.SetName("A NAME LONGER THAN TWENTY-FIVE");
  EXPECT_EQ(r.Name(), "A NAME LONGER THAN TWENTY");
}

TEST(AccountRecordTest, ReservedBytesSurviveFieldWrites) {
  AccountRecord r;
  r.bytes().fill(0xEE);
  r.SetName("X");
  r.SetPassword("PW");
  r.SetTimeBalance(1);
  r.SetDateField(AccountRecord::Date::kLastOn, "901128");
  r.SetNoviceMode('N');
  for (size_t at : {26, 44, 53, 66, 75, 84, 103, 110, 118, 120})
    EXPECT_EQ(r.bytes()[at], 0xEE) << at;
  EXPECT_EQ(r.DateField(AccountRecord::Date::kLastOn), "901128");
  EXPECT_EQ(r.Password(), "PW             ");
}

}  // namespace
}  // namespace hord
