/*
 * Checks the account record at two levels: its raw bytes, and the fields as setters, getters and
 * the field descriptions present them. Tests that guard the layout fill a record with 0xEE or
 * spell out the expected bytes, so a write that strays outside its field shows. The others set odd
 * values, such as blank markers, negative counts and bytes past a name's length, and check how
 * Normalise, SameField and FieldText read them. Each test builds its own records, so their order
 * does not matter.
 */
#include "bank/account_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hord {
namespace {

// Parentheses are needed for n copies of b; braces would select the list constructor.
std::vector<uint8_t> Repeat(int n, uint8_t b) { return std::vector<uint8_t>(n, b); }

// The expected bytes are put together by hand, without the setters, so a mistake in the layout
// cannot cancel itself out.
TEST(AccountRecordTest, EmptyRecordByteByByte) {
  std::vector<uint8_t> expected = {0x01, 0x2A};
  auto add = [&](std::vector<uint8_t> part) {
    expected.insert(expected.end(), part.begin(), part.end());
  };
  // With the two bytes above, the name takes bytes 0 to 25: a length of 1, then "*" and 24 blanks.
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
  // Reserved bytes 103 to 118.
  add(Repeat(16, 0x20));
  // The novice mode "Y" at 119 and the last reserved byte.
  add({0x59, 0x20});
  ASSERT_EQ(expected.size(), AccountRecord::kSize);
  AccountRecord empty = AccountRecord::Empty();
  EXPECT_EQ(std::vector<uint8_t>(empty.bytes().begin(), empty.bytes().end()), expected);
}

// Normalise turns a blank marker into 0 in signed and unsigned counters alike, but a negative
// value only in signed ones.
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
  // 8224 is 0x2020, which is blank in a 16-bit counter; the 32-bit marker needs all four bytes
  // blank, so here the number must be kept.
  r.SetByteBalance(8224);  // 20 20 00 00 is a real value
  r.Normalise();
  EXPECT_EQ(r.ByteBalance(), 8224);
}

TEST(AccountRecordTest, NameLengthByteIsNotTrusted) {
  AccountRecord r = AccountRecord::Empty();
  // The name has room for 25 characters, so a stored length of 200 is cut to 25 on reading.
  r.bytes()[0] = 200;
  EXPECT_EQ(r.Name().size(), 25u);
  EXPECT_EQ(r.bytes()[0], 200);  // the stored length byte is left as it is
  // 30 characters are given; the last five, "-FIVE", are dropped.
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
  // At least one byte from each reserved gap, and the first and last of the long one at 103 to
  // 118.
  for (size_t at : {26, 44, 53, 66, 75, 84, 103, 110, 118, 120})
    EXPECT_EQ(r.bytes()[at], 0xEE) << at;
  EXPECT_EQ(r.DateField(AccountRecord::Date::kLastOn), "901128");
  EXPECT_EQ(r.Password(), "PW             ");
}

// Every field written by its description, over a record of 0xEE: each reads back what was
// written, and the reserved bytes (listed here apart from the description) stay.
TEST(AccountRecordTest, EveryFieldWrittenByTheDescriptionKeepsTheReservedBytes) {
  AccountRecord r;
  r.bytes().fill(0xEE);
  for (AccountField field : kEveryAccountField) {
    const FieldKind kind = FieldOf(field).kind;
    // Adding the field's number gives each counter a value of its own, so two descriptions that
    // point at the same bytes cannot both read back right.
    if (IsCounter(kind)) r.SetNumber(field, 1000 + static_cast<int>(field));
    if (kind == FieldKind::kPackedReal) r.SetPacked(field, PackedReal{{1, 2, 3, 4}});
    if (kind == FieldKind::kCounted || kind == FieldKind::kChars || kind == FieldKind::kDate) {
      r.SetText(field, "Z");
    }
  }
  // Reading starts only when every field is written, so a field damaged by a later write is caught
  // as well.
  for (AccountField field : kEveryAccountField) {
    const FieldKind kind = FieldOf(field).kind;
    const std::string_view label = FieldOf(field).label;
    if (IsCounter(kind)) {
      EXPECT_EQ(r.Number(field), 1000 + static_cast<int>(field)) << label;
    }
    if (kind == FieldKind::kPackedReal) {
      EXPECT_EQ(r.Packed(field), (PackedReal{{1, 2, 3, 4}})) << label;
    }
    if (kind == FieldKind::kCounted) {
      EXPECT_EQ(r.Text(field), "Z") << label;
    }
    if (kind == FieldKind::kChars || kind == FieldKind::kDate) {
      // A field without a length byte is padded with blanks to its capacity, while the counted
      // name above reads back as "Z" alone.
      EXPECT_EQ(r.Text(field), "Z" + std::string(TextCapacity(field) - 1, ' ')) << label;
    }
  }
  for (int at : {26, 44, 53, 66, 75, 84, 120}) EXPECT_EQ(r.bytes()[at], 0xEE) << at;
  for (int at = 103; at <= 118; ++at) EXPECT_EQ(r.bytes()[at], 0xEE) << at;
  // The named getters must reach the same bytes as the descriptions used for writing.
  EXPECT_EQ(r.TimeBalance(), 1000 + static_cast<int>(AccountField::kTimeBalance));
  EXPECT_EQ(r.DateField(AccountRecord::Date::kBytesUsed), "Z     ");
}

// Two records that differ in one field, compared as stored and as the programs read them.
TEST(AccountRecordTest, FieldsCompareAsStoredOrAsRead) {
  struct Case {
    const char* what;
    AccountField field;
    void (*change)(AccountRecord&);
    bool same_as_stored;
    bool same_as_read;
  };
  // The two readings differ only for blank markers and negative counts, which are other bytes than
  // 0 but read as 0. A byte past the name's length counts in neither: the empty record's name is
  // "*", of length 1, so byte 5 lies outside it.
  const Case cases[] = {
      {"blank marker against 0", AccountField::kTimeBalance,
       [](AccountRecord& r) { r.SetTimeBalance(AccountRecord::kBlank16); }, false, true},
      {"negative against 0", AccountField::kBytesUsed, [](AccountRecord& r) { r.SetBytesUsed(-3); },
       false, true},
      {"32-bit blank marker against 0", AccountField::kByteBalance,
       [](AccountRecord& r) { r.SetByteBalance(AccountRecord::kBlank32); }, false, true},
      {"a charge above 32767 is not negative", AccountField::kTimeCharges,
       [](AccountRecord& r) { r.SetTimeCharges(40000); }, false, false},
      {"a real value", AccountField::kTimeStored, [](AccountRecord& r) { r.SetTimeStored(5); },
       false, false},
      {"bytes past the name's length", AccountField::kName,
       [](AccountRecord& r) { r.bytes()[5] = 'Q'; }, true, true},
      {"a longer name", AccountField::kName, [](AccountRecord& r) { r.SetName("*X"); }, false,
       false},
      {"a date", AccountField::kLastOnDate,
       [](AccountRecord& r) { r.SetDateField(AccountRecord::Date::kLastOn, "901128"); }, false,
       false},
      {"a fractional charge", AccountField::kFracTimeCharge,
       [](AccountRecord& r) {
         r.SetFracTimeCharge(PackedReal{{1, 0, 0, 0x7F}});
       },
       false, false},
  };
  for (const Case& c : cases) {
    const AccountRecord before = AccountRecord::Empty();
    AccountRecord after = before;
    c.change(after);
    EXPECT_EQ(SameField(before, after, c.field, Reading::kAsStored), c.same_as_stored) << c.what;
    EXPECT_EQ(SameField(before, after, c.field, Reading::kAsRead), c.same_as_read) << c.what;
    // The edit must not show up in any other field.
    for (AccountField other : kEveryAccountField) {
      if (other != c.field) {
        EXPECT_TRUE(SameField(before, after, other)) << c.what;
      }
    }
  }
}

// Even the stored comparison goes by three decimals for these charges: 0.1201 and 0.1204 both show
// as 0.120 and are alike, while 0.121 differs.
TEST(AccountRecordTest, FractionalChargesCompareAsShownAtThreeDecimals) {
  auto packed = [](double value) {
    PackedReal p;
    PackReal(*Real6FromDouble(value), p);
    return p;
  };
  AccountRecord a = AccountRecord::Empty();
  AccountRecord b = a;
  a.SetFracByteCharge(packed(0.1201));
  b.SetFracByteCharge(packed(0.1204));
  EXPECT_TRUE(SameField(a, b, AccountField::kFracByteCharge, Reading::kAsStored));
  b.SetFracByteCharge(packed(0.121));
  EXPECT_FALSE(SameField(a, b, AccountField::kFracByteCharge));
  EXPECT_EQ(FieldText(a, AccountField::kFracByteCharge), "0.120");
  EXPECT_EQ(FieldText(b, AccountField::kFracByteCharge), "0.121");
}

// FieldText applies the reading rules itself: Normalise is not called here, yet the blank marker
// and the negative count come out as "0".
TEST(AccountRecordTest, FieldTextIsTheValueAsRead) {
  AccountRecord r = AccountRecord::Empty();
  r.SetName("JOHN SMITH");
  // The length is byte 0 and the ten characters are bytes 1 to 10, so 11 is the first byte beyond
  // the name.
  r.bytes()[11] = 'X';  // past the length: not part of the name
  r.SetTimeBalance(AccountRecord::kBlank16);
  r.SetBytesStored(-7);
  r.SetByteCharges(65535);
  r.SetByteBalance(123456789);
  r.SetNoviceMode('N');
  EXPECT_EQ(FieldText(r, AccountField::kName), "JOHN SMITH");
  EXPECT_EQ(FieldText(r, AccountField::kTimeBalance), "0");
  EXPECT_EQ(FieldText(r, AccountField::kBytesStored), "0");
  EXPECT_EQ(FieldText(r, AccountField::kByteCharges), "65535");
  EXPECT_EQ(FieldText(r, AccountField::kByteBalance), "123456789");
  EXPECT_EQ(FieldText(r, AccountField::kNoviceMode), "N");
  // An empty date keeps its six blanks and is not trimmed.
  EXPECT_EQ(FieldText(r, AccountField::kLastOnDate), "      ");
  EXPECT_EQ(FieldText(r, AccountField::kFracTimeCharge), "0.000");
}

}  // namespace
}  // namespace hord
