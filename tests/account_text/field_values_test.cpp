/*
 * Checks how typed or exported text becomes field values and how column keys are found. The
 * readers for numbers and dates turn text into a value or say that it is none; StoredDateOf and
 * PutEditedValue go on to the form kept in the record, and PutEditedValue returns a reason when it
 * refuses. The fixture supplies a fixed clock and the date rules built on it. Reading a
 * spreadsheet's dates is looser than reading a typed date, and the tests keep the two apart.
 */
#include "account_text/field_values.h"

#include <gtest/gtest.h>

#include "account_text/export_columns.h"
#include "account_text/export_rows.h"
#include "platform/clock.h"

namespace hord {
namespace {

class FieldValuesTest : public ::testing::Test {
 protected:
  // Must stay ahead of dates_, which is constructed from it.
  FakeClock clock_{LocalTime{2026, 6, 1, 12, 0}};
  DateUnit dates_{clock_};
};

// The header an export writes is the columns' keys in order, so a file read back names its
// columns as they were written.
TEST_F(FieldValuesTest, ExportColumnsAreTheHeaderRow) {
  // Both layouts are tried, since the password column changes the header.
  for (bool with_passwords : {false, true}) {
    DateReader reader(dates_);
    FieldTexts texts(reader);
    std::string header;
    AppendCsvHeader(header, with_passwords, texts);
    std::string keys;
    for (const ExportColumn& column : ExportColumns(with_passwords)) {
      keys += (keys.empty() ? "" : ",") + std::string(KeyOf(column));
      // ColumnNamed has to undo KeyOf, or a file could not be read back by its own header.
      ASSERT_EQ(ColumnNamed(KeyOf(column)), column) << KeyOf(column);
    }
    EXPECT_EQ(header, keys + "\r\n");
  }
  EXPECT_FALSE(ColumnNamed("TimeBalance"));
  // The ISO form belongs to dates; a counter has none.
  EXPECT_FALSE(ColumnNamed("time_balance_iso"));
  EXPECT_EQ(ColumnNamed("last_on_date_iso"),
            (ExportColumn{ColumnKind::kIsoDate, AccountField::kLastOnDate}));
}

TEST_F(FieldValuesTest, NumbersAndDatesAsTyped) {
  EXPECT_EQ(ReadWholeNumber(" +30 "), 30);
  EXPECT_EQ(ReadWholeNumber("-5"), -5);
  // The last number has 20 digits, more than 64 bits can hold, and must be refused and not wrapped
  // round.
  for (const char* bad : {"", "3 0", "30x", "0x10", "1.0", "99999999999999999999"}) {
    EXPECT_FALSE(ReadWholeNumber(bad)) << bad;
  }
  EXPECT_EQ(ReadDecimal(".5"), 0.5);
  EXPECT_EQ(ReadDecimal("1E-3"), 0.001);
  EXPECT_EQ(ReadDecimal("1,5"), 1.5);  // a decimal comma
  EXPECT_FALSE(ReadDecimal("1,5,0"));
  // A point and a comma together are refused: which of them is the decimal sign is not guessed.
  EXPECT_FALSE(ReadDecimal("1.000,5"));
  EXPECT_FALSE(ReadDecimal("inf"));
  EXPECT_EQ(ReadIsoDay("2026-01-15"), DayNumberOf(15, 1, 2026));
  // The typed form is strict: four, two and two digits with hyphens, and a day that exists.
  for (const char* bad : {"2026-1-15", "2026-02-30", "26-01-15", "2026/01/15", ""}) {
    EXPECT_EQ(ReadIsoDay(bad), kInvalidDay) << bad;
  }
}

// The forms a spreadsheet saves 2026-01-15 in read back as that day; a day and month that
// could be either way round are read both ways.
TEST_F(FieldValuesTest, SpreadsheetDates) {
  const int32_t day = DayNumberOf(15, 1, 2026);
  for (const char* text : {"2026-01-15", "2026/1/15", "15.01.2026", "1/15/2026", "15/01/2026",
                           "01/15/26", "2026-01-15 00:00:00", "2026-01-15T00:00"}) {
    const DayReadings readings = ReadSpreadsheetDays(text);
    // One reading, since 15 can be the day but not the month, in whichever order the two stand.
    EXPECT_EQ(readings.count, 1) << text;
    EXPECT_TRUE(readings.Has(day)) << text;
  }
  const DayReadings either = ReadSpreadsheetDays("3/4/2026");
  // Either 4 March or 3 April. Both are kept, so the caller can ask whether the date it knows is
  // among them.
  EXPECT_EQ(either.count, 2);
  EXPECT_TRUE(either.Has(DayNumberOf(4, 3, 2026)));
  EXPECT_TRUE(either.Has(DayNumberOf(3, 4, 2026)));
  for (const char* bad : {"", "15 Jan 2026", "2026-13-01", "46037"}) {
    EXPECT_EQ(ReadSpreadsheetDays(bad).count, 0) << bad;
  }
}

TEST_F(FieldValuesTest, StoredDates) {
  struct Case {
    const char* typed;
    const char* stored;  // nullptr: refused
  };
  // Two digits of year cover 1980 to 2079, so 80 is 1980 and 79 is 2079. 1979-12-31 has to be
  // refused: stored as 791231 it would read back as 2079. An empty or blank date is stored as six
  // spaces.
  const Case cases[] = {
      {"", "      "},           {"  ", "      "},         {"260115", "260115"},
      {"2026-01-15", "260115"}, {"1980-01-01", "800101"}, {"2079-12-31", "791231"},
      {"1979-12-31", nullptr},  {"2080-01-01", nullptr},  {"260230", nullptr},
      {"26011", nullptr},       {"2601155", nullptr},     {"15.01.2026", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> stored = StoredDateOf(c.typed, dates_);
    if (c.stored == nullptr) {
      EXPECT_FALSE(stored) << c.typed;
    } else {
      EXPECT_EQ(stored, c.stored) << c.typed;
    }
  }
}

// What the account editor would save, and the reasons it would not.
TEST_F(FieldValuesTest, EditedValues) {
  struct Case {
    AccountField field;
    const char* typed;
    const char* refused;  // a part of the reason; nullptr: taken
  };
  // Limits are tried on both sides, as 65500 and 65501 or names of 25 and 26 letters. 8224 is
  // 0x2020 and 538976288 is 0x20202020, nothing but space characters, so although within range
  // they would read back as a blank counter, 0. A counter may be left empty, but a name or the
  // novice flag may not.
  const Case cases[] = {
      {AccountField::kTimeBalance, "32000", nullptr},
      {AccountField::kTimeBalance, "", nullptr},
      {AccountField::kTimeBalance, "32001", "is above 32000"},
      {AccountField::kTimeBalance, "-1", "is below 0"},
      {AccountField::kTimeBalance, "8224", "read it back as 0"},
      {AccountField::kTimeBalance, "ten", "is not a whole number"},
      {AccountField::kByteBalance, "999999999", nullptr},
      {AccountField::kByteBalance, "538976288", "read it back as 0"},
      {AccountField::kByteBalance, "1000000000", "is above 999999999"},
      {AccountField::kTimeCharges, "65500", nullptr},
      {AccountField::kTimeCharges, "65501", "is above 65500"},
      {AccountField::kTimeCharges, "8224", "read it back as 0"},
      {AccountField::kFracTimeCharge, "0.1", nullptr},
      {AccountField::kFracTimeCharge, "99.999", nullptr},
      {AccountField::kFracTimeCharge, "100", "outside"},
      {AccountField::kFracTimeCharge, "x", "is not a number"},
      {AccountField::kLastOnDate, "2026-02-29", "is not a date that reads back"},
      {AccountField::kName, "ABCDEFGHIJKLMNOPQRSTUVWXY", nullptr},
      {AccountField::kName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "is longer than 25"},
      {AccountField::kName, "", "needs a name"},
      {AccountField::kName, "*GONE", "free slot"},
      {AccountField::kPassword, "0123456789ABCDEF", "is longer than 15"},
      {AccountField::kNoviceMode, "y", nullptr},
      {AccountField::kNoviceMode, "X", "is not Y or N"},
      {AccountField::kNoviceMode, "", "is not Y or N"},
  };
  for (const Case& c : cases) {
    // A fresh record for each case, so that no case builds on the one before.
    AccountRecord record = AccountRecord::Empty();
    const AccountRecord before = record;
    const std::optional<std::string> reason = PutEditedValue(record, c.field, c.typed, dates_);
    if (c.refused == nullptr) {
      EXPECT_FALSE(reason) << c.typed << ": " << reason.value_or("");
    } else {
      ASSERT_TRUE(reason) << c.typed;
      EXPECT_NE(reason->find(c.refused), std::string::npos) << *reason;
      // A refused value leaves the record exactly as it was.
      EXPECT_EQ(record, before) << c.typed;
    }
  }
}

TEST_F(FieldValuesTest, SavedAsTheEditorSaves) {
  // One record takes all the values in turn.
  AccountRecord record = AccountRecord::Empty();
  ASSERT_FALSE(PutEditedValue(record, AccountField::kPassword, "secret", dates_));
  // Put in upper case and padded with spaces to the 15 characters of the field; the name further
  // down keeps its case.
  EXPECT_EQ(record.Password(), "SECRET         ");
  ASSERT_FALSE(PutEditedValue(record, AccountField::kNoviceMode, "n", dates_));
  EXPECT_EQ(record.NoviceMode(), 'N');
  ASSERT_FALSE(PutEditedValue(record, AccountField::kLastOnDate, "2026-01-15", dates_));
  EXPECT_EQ(record.DateField(AccountRecord::Date::kLastOn), "260115");
  ASSERT_FALSE(PutEditedValue(record, AccountField::kTimeCharges, "65500", dates_));
  // 65500 does not fit a signed 16-bit number, so this shows that the charge is read back
  // unsigned.
  EXPECT_EQ(record.TimeCharges(), 65500);
  ASSERT_FALSE(PutEditedValue(record, AccountField::kFracByteCharge, "0.25", dates_));
  EXPECT_EQ(FieldText(record, AccountField::kFracByteCharge), "0.250");
  ASSERT_FALSE(PutEditedValue(record, AccountField::kName, "The Wanderer", dates_));
  EXPECT_EQ(record.Name(), "The Wanderer");
}

TEST_F(FieldValuesTest, MessagesShowNoControlByte) {
  AccountRecord record = AccountRecord::Empty();
  // The typed text holds an escape byte, which starts a terminal command. The reason quotes what
  // was typed, so the byte must not reach the screen with it.
  const std::optional<std::string> reason =
      PutEditedValue(record, AccountField::kTimeBalance, "1\x1b[2J", dates_);
  ASSERT_TRUE(reason);
  EXPECT_EQ(reason->find('\x1b'), std::string::npos) << *reason;
}

}  // namespace
}  // namespace hord
