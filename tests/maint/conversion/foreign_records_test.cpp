/*
 * Pins the byte layout of the two foreign record classes by writing through the setters and
 * reading the raw bytes, then plants bad length bytes and overlong texts. Texts are a length byte
 * followed by a fixed field, and numbers are two bytes, low byte first.
 */
#include "maint/conversion/foreign_records.h"

#include <gtest/gtest.h>

namespace hord {
namespace {

TEST(VaultexRecordTest, FieldsSitAtTheirOffsets) {
  VaultexRecord r = VaultexRecord::Blank();
  r.SetName("JOHN DOE");
  r.SetTimeBalance(-2);
  const auto& b = r.bytes();
  EXPECT_EQ(b[0], 8);
  EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 9), "JOHN DOE");
  EXPECT_EQ(b[9], ' ');  // past the length, as it was
  // -2 is 0xFFFE, stored as FE and then FF.
  EXPECT_EQ(b[26], 0xFE);
  EXPECT_EQ(b[27], 0xFF);
  for (size_t i = 28; i < VaultexRecord::kSize; ++i) EXPECT_EQ(b[i], ' ') << i;
  EXPECT_EQ(r.Name(), "JOHN DOE");
  EXPECT_EQ(r.TimeBalance(), -2);
}

TEST(Hord2aRecordTest, FieldsSitAtTheirOffsets) {
  Hord2aRecord r = Hord2aRecord::Blank();
  r.SetName("AB");
  r.SetPassword("PW");
  r.SetTimeBalance(0x0102);
  r.SetDateField(Hord2aRecord::Date::kTimeStored, "900101");
  r.SetTimeStored(0x0304);
  r.SetDateField(Hord2aRecord::Date::kTimeUsed, "901231");
  r.SetTimeUsed(0x0506);
  const auto& b = r.bytes();
  // The name takes bytes 0-25, the password 26-41, the balance 42-43, the stored date and time
  // 44-52 and the used ones 53-61.
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(b[1], 'A');
  EXPECT_EQ(b[26], 2);
  EXPECT_EQ(b[27], 'P');
  EXPECT_EQ(b[42], 0x02);
  EXPECT_EQ(b[43], 0x01);
  EXPECT_EQ(b[44], 6);
  EXPECT_EQ(std::string(b.begin() + 45, b.begin() + 51), "900101");
  EXPECT_EQ(b[51], 0x04);
  EXPECT_EQ(b[53], 6);
  EXPECT_EQ(std::string(b.begin() + 54, b.begin() + 60), "901231");
  EXPECT_EQ(b[60], 0x06);
  EXPECT_EQ(b[61], 0x05);
}

// Records from another program: a length byte past the field counts as the field's capacity,
// and a text too long for its field is cut when written.
TEST(ForeignRecordTest, LengthBytesNeverReachOutsideTheirField) {
  Hord2aRecord h = Hord2aRecord::Blank();
  h.bytes()[0] = 255;
  h.bytes()[26] = 200;
  // 7 is one more than a date holds, the smallest length that must be cut.
  h.bytes()[44] = 7;
  h.bytes()[53] = 99;
  EXPECT_EQ(h.Name().size(), 25u);
  EXPECT_EQ(h.Password().size(), 15u);
  EXPECT_EQ(h.DateField(Hord2aRecord::Date::kTimeStored).size(), 6u);
  EXPECT_EQ(h.DateField(Hord2aRecord::Date::kTimeUsed).size(), 6u);

  VaultexRecord v = VaultexRecord::Blank();
  v.bytes()[0] = 26;
  EXPECT_EQ(v.Name(), std::string(25, ' '));
  v.SetName(std::string(30, 'X'));
  EXPECT_EQ(v.bytes()[0], 25);
  // Byte 26 is the first of the time balance; a name written past its 25 characters would
  // overwrite it.
  EXPECT_EQ(v.bytes()[26], ' ');

  h.SetPassword("A PASSWORD LONGER THAN FIFTEEN");
  EXPECT_EQ(h.bytes()[26], 15);
  EXPECT_EQ(h.Password(), "A PASSWORD LONG");
  // Byte 42, where the balance starts, is likewise untouched by the cut password.
  EXPECT_EQ(h.bytes()[42], ' ');
}

}  // namespace
}  // namespace hord
