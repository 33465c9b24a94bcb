#include "account_text/export_edits.h"

#include <gtest/gtest.h>

#include <functional>

#include "account_text/csv_reader.h"
#include "account_text/export_rows.h"
#include "platform/clock.h"
#include "tests/support/records.h"

namespace hord {
namespace {

using testing::LiveAccount;

// Every row's cells up to the first fault.
std::vector<CsvRow> ReadRows(std::string_view bytes) {
  // A fault ends the list without a word, so a test that needs the whole text has to check the
  // number of rows or what comes of them.
  std::vector<CsvRow> rows;
  CsvReader reader(bytes);
  CsvRow row;
  while (reader.Next(row)) rows.push_back(row);
  return rows;
}

// An export as cells, to change as a spreadsheet or a sysop would and write again.
struct Sheet {
  std::vector<std::vector<std::string>> rows;  // the header first

  // Looks the key up in the header row, so rows must not be empty. An unknown key fails the test
  // but still gives column 0, which lets the caller go on with a valid index.
  size_t Column(std::string_view key) const {
    for (size_t c = 0; c < rows[0].size(); ++c) {
      if (rows[0][c] == key) return c;
    }
    ADD_FAILURE() << "no column " << key;
    return 0;
  }
  std::string& At(size_t row, std::string_view key) { return rows[row][Column(key)]; }
  // Each row must reach as far as the column, because the cell is erased by its position.
  void Drop(std::string_view key) {
    const size_t c = Column(key);
    for (auto& row : rows) row.erase(row.begin() + c);
  }
  // Every cell of a column, the header's left alone.
  void ForEach(std::string_view key, const std::function<void(std::string&)>& change) {
    const size_t c = Column(key);
    for (size_t r = 1; r < rows.size(); ++r) change(rows[r][c]);
  }
  // Writes the cells back as CSV. The separator and line end can be chosen because spreadsheets
  // differ in both.
  std::string Text(char separator = ',', std::string_view line_end = "\r\n") const {
    std::string text;
    for (const auto& row : rows) {
      for (size_t c = 0; c < row.size(); ++c) {
        // Both separators lead to quotes, whichever one is in use, so that "0,1" is quoted in a
        // file separated by semicolons too.
        const bool quote = row[c].find_first_of(",;\"") != std::string::npos;
        std::string cell = row[c];
        // Doubles the quotes inside the cell. The search goes on 2 further, past the new quote and
        // the old one: in a"b the quote at 1 becomes two, and the next search starts at 3, on the
        // b. A step of 1 would find the same quote again without end.
        for (size_t at = cell.find('"'); at != std::string::npos; at = cell.find('"', at + 2)) {
          cell.insert(at, "\"");
        }
        text += (c == 0 ? "" : std::string(1, separator)) + (quote ? "\"" + cell + "\"" : cell);
      }
      text += line_end;
    }
    return text;
  }
};

// Holds a bank of a live account, a free slot and another live account, so that record numbers and
// the counts of unchanged and deleted rows can be told apart. The values are ones a spreadsheet
// tends to spoil: leading zeros, blanks, a fraction and long runs of digits.
class ExportEditsTest : public ::testing::Test {
 protected:
  ExportEditsTest() {
    AccountRecord smith = LiveAccount("JOHN SMITH", "260115", 100, 5000);
    // A year of 05 gives the date a leading zero, which is lost when the cell is taken for a
    // number.
    smith.SetDateField(AccountRecord::Date::kTimeStored, "050115");
    PackedReal tenth;
    PackReal(*Real6FromDouble(0.1), tenth);
    smith.SetFracTimeCharge(tenth);
    smith.bytes()[26] = 0;  // the first reserved byte: its hex begins with a zero
    AccountRecord jones = LiveAccount("MARY JONES", "251201", 20);
    // Blanks the date given to LiveAccount above, so that the export has a date cell of six
    // spaces.
    jones.SetDateField(AccountRecord::Date::kLastOn, "      ");
    jones.SetPassword("0042");
    accounts_ = {smith, AccountRecord::Empty(), jones};
    // Exported last, once the records have their final bytes.
    before_ = ExportOf(accounts_);
  }

  // The export HordList --csv --with-passwords writes of these records.
  std::string ExportOf(const std::vector<AccountRecord>& records) {
    // Builds the header and one row a record, with passwords. Records are numbered from 1 by their
    // place in the list, free slots included, so a slot in the middle does not shift the numbers
    // after it.
    DateReader reader(dates_);
    FieldTexts texts(reader);
    std::string exported;
    AppendCsvHeader(exported, true, texts);
    for (size_t i = 0; i < records.size(); ++i) {
      // A copy is normalised, so the caller's records keep the bytes the test gave them.
      AccountRecord record = records[i];
      record.Normalise();
      AppendExportRow(ExportFormat::kCsv, exported, record, static_cast<int32_t>(i + 1), true,
                      texts);
    }
    return exported;
  }

  // Parses the export anew at each call, so a test can change its sheet without touching before_.
  Sheet BeforeSheet() const {
    Sheet sheet;
    for (const CsvRow& row : ReadRows(before_)) sheet.rows.push_back(row.cells);
    return sheet;
  }

  // The file names given here are the ones the tests expect to find in the error messages.
  ExportEdits Compare(const std::string& after) const {
    return CompareExports({"BEFORE.csv", before_}, {"AFTER.csv", after}, dates_);
  }

  // The errors of a comparison that must fail.
  std::vector<InputError> Refused(const std::string& after) const {
    // Returns the errors carried by the BadInput that Compare throws. If nothing is thrown the
    // test fails and the list is empty, so callers check its size before they look at an element.
    try {
      Compare(after);
    } catch (const BadInput& bad) {
      return bad.errors();
    }
    ADD_FAILURE() << "taken:\n" << after;
    return {};
  }

  // The clock stands still in June 2026, so that dates do not depend on the day the tests run. It
  // is declared before dates_, which is built from it, and both come before the constructor's body
  // makes the export.
  FakeClock clock_{LocalTime{2026, 6, 1, 12, 0}};
  DateUnit dates_{clock_};
  std::vector<AccountRecord> accounts_;
  std::string before_;
};

// What spreadsheets do to a file they open and save is no change.
TEST_F(ExportEditsTest, ASpreadsheetsRewritingIsNoChange) {
  const ExportEdits same = Compare(before_);
  EXPECT_TRUE(same.edits.empty());
  // The free slot counts as deleted and not as unchanged, so three records give 2 and 1.
  EXPECT_EQ(same.unchanged, 2);
  EXPECT_EQ(same.deleted, 1);

  Sheet sheet = BeforeSheet();
  // The words for true and false as a German spreadsheet writes them.
  sheet.ForEach("deleted", [](std::string& cell) { cell = cell == "true" ? "WAHR" : "FALSCH"; });
  sheet.ForEach("last_on_date", [](std::string& cell) {
    if (cell == "      ") cell.clear();  // blank dates trimmed
  });
  sheet.ForEach("time_stored_date", [](std::string& cell) {
    if (cell == "050115") cell = "50115";  // taken for a number
  });
  // The day 15 cannot be a month, so 1/15/2026 can be read in just one way.
  sheet.ForEach("last_on_date_iso", [](std::string& cell) {
    if (cell == "2026-01-15") cell = "1/15/2026";
    if (cell == "2025-12-01") cell = "12/1/25";
  });
  // The comparison has to go by value here, as "0.100" and "0,1" differ as text.
  sheet.ForEach("frac_time_charge", [](std::string& cell) {
    if (cell == "0.100") cell = "0,1";  // as a spreadsheet that separates with ";" writes it
  });
  // A row of hex digits without letters looks like one huge number. With 46 digits, 2020...
  // becomes 2.02...E+45; where the first byte is 00 the two leading zeros vanish, 44 digits are
  // left and the exponent is 43.
  sheet.ForEach("reserved", [](std::string& cell) {
    cell = cell.starts_with("00") ? "2.02020202020202E+43" : "2.02020202020202E+45";
  });
  sheet.ForEach("password", [](std::string& cell) {
    // Has to come before the test for "0042", since the exported password is padded with spaces
    // and would not match. Without a space, find gives npos and the whole cell is kept.
    cell = cell.substr(0, cell.find(' '));  // trimmed
    if (cell == "0042") cell = "42";        // taken for a number
  });
  // The header gets the extra cell too, so the rows still match it in width. A nameless column is
  // accepted as long as its cells are empty.
  for (auto& row : sheet.rows) row.emplace_back();  // a separator at each row's end
  // Adds the three bytes of a UTF-8 byte order mark, which must not become part of the first
  // column's name.
  const std::string rewritten = "\xEF\xBB\xBF" + sheet.Text(';', "\n");
  const ExportEdits edits = Compare(rewritten);
  EXPECT_TRUE(edits.edits.empty());
  EXPECT_EQ(edits.unchanged, 2);
  // The undo is the same command with the files swapped: the spreadsheet's file is BEFORE.
  const ExportEdits undo =
      CompareExports({"AFTER.csv", rewritten}, {"BEFORE.csv", before_}, dates_);
  // With the files swapped, the shortened forms stand on the BEFORE side and have to be understood
  // there as well.
  EXPECT_TRUE(undo.edits.empty());
  EXPECT_EQ(undo.unchanged, 2);
}

// Whatever bytes a record holds, its export compares with itself and with a resave as no
// change: control bytes, quotes and separators in a name, length bytes of 0 and 255, blank
// markers, negative counters, reals of any bytes.
TEST_F(ExportEditsTest, AnyRecordsExportIsNoChangeToItself) {
  AccountRecord zero_length = LiveAccount("IGNORED");
  // Byte 0 is the length of the name. Here it is 0 and below 255, though the name bytes behind it
  // are filled.
  zero_length.bytes()[0] = 0;
  AccountRecord long_length = LiveAccount("TWENTY-FIVE CHARACTERS OK");
  long_length.bytes()[0] = 255;
  // The length is passed because the text ends in a zero byte, which a plain literal would lose.
  AccountRecord control = LiveAccount(std::string("A\x01\r\n\"B,;\x7F\0", 10), "24x101");
  control.SetPassword("pass\"word,");
  AccountRecord markers = LiveAccount("\x84\x94\x81\x8E\xE1\xFF", "      ");
  // These values go beyond what may be typed as an edit: a time charge above 65500 or a balance
  // below 0 is refused as a new value. An unchanged cell must still pass, or such a bank could not
  // be compared at all.
  markers.SetTimeBalance(AccountRecord::kBlank16);
  markers.SetByteBalance(-70000);
  markers.SetByteCharges(65535);
  markers.SetNoviceMode('n');
  markers.SetFracTimeCharge(PackedReal{{0x01, 0x00, 0x00, 0x9C}});
  markers.SetFracByteCharge(PackedReal{{0x20, 0x20, 0x20, 0x20}});
  markers.bytes()[26] = 0xAB;
  const std::string exported = ExportOf({zero_length, long_length, control, markers});
  // Compares the export first with its own bytes and then with a resave that uses semicolons and
  // bare line feeds.
  for (const std::string& after : {exported, [&] {
                                     Sheet sheet;
                                     for (const CsvRow& row : ReadRows(exported))
                                       sheet.rows.push_back(row.cells);
                                     return sheet.Text(';', "\n");
                                   }()}) {
    const ExportEdits edits = CompareExports({"B", exported}, {"A", after}, dates_);
    EXPECT_TRUE(edits.edits.empty());
    // All four count as live accounts, also the one whose name length is 0.
    EXPECT_EQ(edits.unchanged, 4);
  }
}

TEST_F(ExportEditsTest, ChangedFieldsAreTheEdits) {
  Sheet sheet = BeforeSheet();
  sheet.At(1, "time_balance") = "130";
  sheet.At(1, "last_on_date") = "260301";
  // The ISO column is a second form of the same date. Changed along with last_on_date it adds no
  // field of its own, so the expected set below has two members and not three.
  sheet.At(1, "last_on_date_iso") = "2026-03-01";  // changed in both forms, agreeing
  sheet.At(3, "novice_mode") = "n";
  sheet.At(3, "name") = "MARY JONES-SMITH";
  // MARY JONES-SMITH has 16 characters. The length cell is derived from the name and may change
  // only to agree with it.
  sheet.At(3, "name_length") = "16";  // agreeing with the new name
  const ExportEdits edits = Compare(sheet.Text());
  ASSERT_EQ(edits.edits.size(), 2u);
  const AccountEdit& smith = edits.edits[0];
  EXPECT_EQ(smith.record, 1);
  EXPECT_EQ(smith.before_line, 2);
  EXPECT_EQ(smith.after_line, 2);
  EXPECT_EQ(smith.before.Name(), "JOHN SMITH");
  EXPECT_EQ(smith.before.TimeBalance(), 100);
  EXPECT_EQ(smith.after.TimeBalance(), 130);
  EXPECT_EQ(smith.after.DateField(AccountRecord::Date::kLastOn), "260301");
  FieldSet expected;
  expected.set(static_cast<size_t>(AccountField::kTimeBalance));
  expected.set(static_cast<size_t>(AccountField::kLastOnDate));
  EXPECT_EQ(smith.changed, expected);
  EXPECT_EQ(edits.edits[1].record, 3);
  // The flag is stored in upper case, whatever case was typed.
  EXPECT_EQ(edits.edits[1].after.NoviceMode(), 'N');
  EXPECT_EQ(edits.edits[1].before.Name(), "MARY JONES");
  EXPECT_EQ(edits.edits[1].after.Name(), "MARY JONES-SMITH");
  // Swapped, the files undo the change field for field (the "n" typed read as the "N" saved).
  const ExportEdits undo =
      CompareExports({"AFTER.csv", sheet.Text()}, {"BEFORE.csv", before_}, dates_);
  ASSERT_EQ(undo.edits.size(), 2u);
  // The undo must name the same fields and have before and after exchanged, so that applying it
  // restores the record.
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(undo.edits[i].changed, edits.edits[i].changed);
    EXPECT_EQ(undo.edits[i].after, edits.edits[i].before);
    EXPECT_EQ(undo.edits[i].before, edits.edits[i].after);
  }
  // Both live accounts were changed, and the free slot is not counted here.
  EXPECT_EQ(edits.unchanged, 0);
}

// Only the columns of both files are compared; the rest keep the bank's values.
TEST_F(ExportEditsTest, ColumnsLeftOut) {
  Sheet sheet = BeforeSheet();
  sheet.Drop("byte_balance");
  sheet.Drop("reserved");
  sheet.Drop("last_on_date");  // its ISO twin alone is read-only and unchanged here
  sheet.At(1, "time_balance") = "0";
  const ExportEdits edits = Compare(sheet.Text());
  // The columns set tells which fields took part. The date is not among them although its ISO
  // column is still there, since that column alone cannot change the field.
  EXPECT_FALSE(edits.columns.test(static_cast<size_t>(AccountField::kByteBalance)));
  EXPECT_FALSE(edits.columns.test(static_cast<size_t>(AccountField::kLastOnDate)));
  EXPECT_TRUE(edits.columns.test(static_cast<size_t>(AccountField::kTimeBalance)));
  ASSERT_EQ(edits.edits.size(), 1u);
  EXPECT_EQ(edits.edits[0].changed.count(), 1u);
}

TEST_F(ExportEditsTest, NewAccountsAndRowsLeftOut) {
  Sheet sheet = BeforeSheet();
  // Starts from JOHN SMITH's row, so the new account has valid values in the cells not set here,
  // such as the time balance of 100 checked below.
  std::vector<std::string> added = sheet.rows[1];
  added[sheet.Column("record")] = "";
  added[sheet.Column("name")] = "The Wanderer";
  added[sheet.Column("name_length")] = "";  // derived cells of a new row are not compared
  sheet.rows.push_back(added);
  sheet.rows.erase(sheet.rows.begin() + 3);  // a row left out is no change
  const ExportEdits edits = Compare(sheet.Text());
  ASSERT_EQ(edits.edits.size(), 1u);
  const AccountEdit& edit = edits.edits[0];
  EXPECT_EQ(edit.record, 0);
  EXPECT_EQ(edit.before_line, 0);
  EXPECT_EQ(edit.after_line, 4);
  EXPECT_EQ(edit.after.Name(), "The Wanderer");
  EXPECT_EQ(edit.after.TimeBalance(), 100);
  // A new account has no old values to compare with, so all the compared columns count as changed.
  EXPECT_EQ(edit.changed, edits.columns);
}

// Swapped, as an undo runs, an added row is one missing from the new AFTER: no change (an
// undo leaves the added account in the bank), while the other rows still undo.
TEST_F(ExportEditsTest, AnUndoPassesOverAddedAccounts) {
  Sheet sheet = BeforeSheet();
  std::vector<std::string> added = sheet.rows[1];
  // A cell with just a space counts as an empty record number too.
  added[sheet.Column("record")] = " ";
  added[sheet.Column("name")] = "The Wanderer";
  sheet.rows.push_back(added);
  sheet.At(3, "time_balance") = "77";
  const ExportEdits undo =
      CompareExports({"AFTER.csv", sheet.Text()}, {"BEFORE.csv", before_}, dates_);
  // Only MARY JONES is edited, from 77 back to 20; JOHN SMITH is the one unchanged row.
  ASSERT_EQ(undo.edits.size(), 1u);
  EXPECT_EQ(undo.edits[0].record, 3);
  EXPECT_EQ(undo.edits[0].after.TimeBalance(), 20);
  EXPECT_EQ(undo.unchanged, 1);
}

// Each bad cell is named by its file, line, column and reason, and nothing is taken.
TEST_F(ExportEditsTest, BadCells) {
  struct Case {
    const char* what;
    std::function<void(Sheet&)> change;
    // What the message gives as the place: a column's key, the bad header cell in quotes, "cell
    // 28" where the column has no name, or nothing when the whole row is at fault.
    const char* column;
    int64_t line;
    const char* reason;
  };
  // Each case makes a single mistake in a fresh sheet, and the line is the row's index plus 1.
  // Numbers and lengths lie just past their limit where there is one, as 32001 against 32000. The
  // two reserved cases differ from the accepted 2.02020202020202E+45 in the last digit or in the
  // exponent, so both parts have to match.
  const Case cases[] = {
      {"out of range", [](Sheet& s) { s.At(1, "time_balance") = "32001"; }, "time_balance", 2,
       "is above 32000"},
      {"a date that does not read back", [](Sheet& s) { s.At(3, "last_on_date") = "261341"; },
       "last_on_date", 4, "not a date"},
      {"a long name", [](Sheet& s) { s.At(1, "name") = std::string(26, 'A'); }, "name", 2,
       "longer than 25"},
      {"a novice flag", [](Sheet& s) { s.At(1, "novice_mode") = "X"; }, "novice_mode", 2,
       "not Y or N"},
      {"the record's length byte", [](Sheet& s) { s.At(1, "name_length") = "3"; }, "name_length", 2,
       "cannot be changed"},
      {"the deleted flag", [](Sheet& s) { s.At(1, "deleted") = "true"; }, "deleted", 2,
       "cannot be changed"},
      {"the reserved bytes", [](Sheet& s) { s.At(1, "reserved").replace(0, 2, "ff"); }, "reserved",
       2, "cannot be changed"},
      {"the reserved bytes as another number",
       [](Sheet& s) { s.At(3, "reserved") = "2.02020202020203E+45"; }, "reserved", 4,
       "cannot be changed"},
      {"the reserved bytes as a number of other digits",
       [](Sheet& s) { s.At(3, "reserved") = "2.02020202020202E+44"; }, "reserved", 4,
       "cannot be changed"},
      {"an ISO date alone", [](Sheet& s) { s.At(1, "last_on_date_iso") = "2026-03-01"; },
       "last_on_date_iso", 2, "cannot be changed alone"},
      {"two forms that disagree",
       [](Sheet& s) {
         // Both forms are changed, to 1 March and to 2 March, so neither can be taken as the one
         // meant. The error is put on the ISO column.
         s.At(1, "last_on_date") = "260301";
         s.At(1, "last_on_date_iso") = "2026-03-02";
       },
       "last_on_date_iso", 2, "does not agree"},
      {"an unknown record", [](Sheet& s) { s.At(1, "record") = "9"; }, "record", 2,
       "not in BEFORE.csv"},
      {"a record twice", [](Sheet& s) { s.At(3, "record") = "1"; }, "record", 4, "also on line 2"},
      {"an unknown column", [](Sheet& s) { s.rows[0][s.Column("time_used")] = "time_usd"; },
       "\"time_usd\"", 1, "no export has"},
      {"a short row", [](Sheet& s) { s.rows[2].pop_back(); }, "", 3, "cells where the header"},
      {"a value under a nameless column",
       [](Sheet& s) {
         // First widens all rows alike, header included, so that the row lengths agree and the 5
         // in the 28th cell is the single mistake.
         for (auto& row : s.rows) row.emplace_back();
         s.rows[1].back() = "5";
       },
       "cell 28", 2, "a column without a name"},
      {"a character no account holds", [](Sheet& s) { s.At(1, "name") = "EURO \xE2\x82\xAC"; },
       "name", 2, "not UTF-8 text"},
      {"a control character", [](Sheet& s) { s.At(1, "name") = "BELL\a"; }, "name", 2,
       "not UTF-8 text"},
      // Passed over unsaid, an account typed into a free slot's row would be lost.
      {"an account typed into a free slot's row", [](Sheet& s) { s.At(2, "name") = "NEW ONE"; },
       "name", 3, "record 2 is a free slot"},
      {"a free slot's counter", [](Sheet& s) { s.At(2, "time_balance") = "30"; }, "time_balance", 3,
       "is a free slot"},
      {"a new row's bad cell",
       [](Sheet& s) {
         s.rows.push_back(s.rows[1]);
         // Without this the copy would be refused as a second record 1 and not for its charge.
         s.rows.back()[s.Column("record")] = "";
         s.rows.back()[s.Column("time_charges")] = "70000";
       },
       "time_charges", 5, "is above 65500"},
  };
  for (const Case& c : cases) {
    Sheet sheet = BeforeSheet();
    c.change(sheet);
    const std::vector<InputError> errors = Refused(sheet.Text());
    // Exactly one error: a mistake must not bring further messages about the same row. The check
    // stops the test before an empty list is indexed.
    ASSERT_EQ(errors.size(), 1u) << c.what;
    EXPECT_EQ(errors[0].file, "AFTER.csv") << c.what;
    EXPECT_EQ(errors[0].column, c.column) << c.what;
    EXPECT_EQ(errors[0].line, c.line) << c.what;
    EXPECT_NE(errors[0].reason.find(c.reason), std::string::npos)
        << c.what << ": " << errors[0].reason;
  }
}

// What a spreadsheet made of a text it took for a formula is not taken for the sysop's change;
// the same text unchanged is no change.
TEST_F(ExportEditsTest, ATextTakenForAFormulaIsNotChanged) {
  // Passwords and names may begin with characters that a spreadsheet takes for the start of a
  // formula. It then saves the result, 2 for =1+1, or an error word, #NAME?, and the original text
  // is gone from the file.
  AccountRecord password = LiveAccount("PLAIN");
  password.SetPassword("=1+1");
  const std::string before = ExportOf({LiveAccount("-=DarkStar=-"), password});
  EXPECT_TRUE(CompareExports({"B", before}, {"A", before}, dates_).edits.empty());
  Sheet sheet;
  for (const CsvRow& row : ReadRows(before)) sheet.rows.push_back(row.cells);
  sheet.At(1, "name") = "#NAME?";
  sheet.At(2, "password") = "2";
  try {
    CompareExports({"B", before}, {"A", sheet.Text()}, dates_);
    FAIL() << "taken";
  } catch (const BadInput& bad) {
    // Both cells are reported in one go, in the order of their rows.
    ASSERT_EQ(bad.errors().size(), 2u);
    EXPECT_EQ(bad.errors()[0].column, "name");
    EXPECT_EQ(bad.errors()[1].column, "password");
    EXPECT_NE(bad.errors()[0].reason.find("for a formula"), std::string::npos);
  }
}

TEST_F(ExportEditsTest, EveryBadCellIsListed) {
  Sheet sheet = BeforeSheet();
  sheet.At(1, "time_balance") = "x";
  sheet.At(3, "byte_balance") = "1000000000";
  sheet.At(3, "novice_mode") = "?";
  try {
    Compare(sheet.Text());
    FAIL() << "taken";
  } catch (const BadInput& bad) {
    ASSERT_EQ(bad.errors().size(), 3u);
    EXPECT_EQ(std::string(bad.what()),
              "AFTER.csv line 2, column time_balance: \"x\" is not a whole number\n"
              "AFTER.csv line 4, column byte_balance: 1000000000 is above 999999999\n"
              "AFTER.csv line 4, column novice_mode: \"?\" is not Y or N");
  }
}

TEST_F(ExportEditsTest, MalformedFiles) {
  struct Case {
    std::string after;
    int64_t line;
    const char* reason;
  };
  const std::string header = before_.substr(0, before_.find("\r\n") + 2);
  const Case cases[] = {
      {header + "1,false,3,\"JOHN,100\r\n", 2, "never closed"},
      {header + "1,false,3,\"JOHN\"X,100\r\n", 2, "after the closing quote"},
      {header + "1,false,3,JO\"HN,100\r\n", 2, "quote inside"},
      {"", 0, "no header row"},
      {"name,time_balance\r\nJOHN SMITH,5\r\n", 1, "no record column"},
  };
  for (const Case& c : cases) {
    const std::vector<InputError> errors = Refused(c.after);
    // Only the first error is looked at; more may follow it.
    ASSERT_FALSE(errors.empty()) << c.after;
    EXPECT_EQ(errors[0].line, c.line) << c.after;
    EXPECT_NE(errors[0].reason.find(c.reason), std::string::npos) << errors[0].reason;
  }
}

TEST(CsvReaderTest, QuotedCellsLineEndsAndSeparators) {
  const std::vector<CsvRow> rows = ReadRows("a;b\r\n\"x;\"\"y\"\"\";\"two\nlines\"\r\rlast;\n");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"x;\"y\"", "two\nlines"}));
  EXPECT_EQ(rows[1].line, 2);
  EXPECT_EQ(rows[2].line, 5);
  EXPECT_EQ(rows[2].cells, (std::vector<std::string>{"last", ""}));
  // With both characters in this header the comma separates, and the semicolon stays in the cell.
  EXPECT_EQ(ReadRows("a,b;c\n1,2;3")[1].cells, (std::vector<std::string>{"1", "2;3"}));
}

// A row met once is read again from where it starts, as BEFORE's rows are.
TEST(CsvReaderTest, ReadsARowAgain) {
  const std::string text =
      "\xEF\xBB\xBF"
      "a,b\n1,\"x\ny\"\n2,z\n";
  CsvReader reader(text);
  CsvRow row;
  ASSERT_TRUE(reader.Next(row));
  ASSERT_TRUE(reader.Next(row));
  // Copied because the next call to Next writes into the same row.
  const CsvRow second = row;
  ASSERT_TRUE(reader.Next(row));
  EXPECT_EQ(row.line, 4);
  // Starts at the remembered row although the first reader has moved on, and keeps that row's line
  // number.
  CsvReader again(reader, second);
  ASSERT_TRUE(again.Next(row));
  EXPECT_EQ(row.cells, (std::vector<std::string>{"1", "x\ny"}));
  EXPECT_EQ(row.line, 2);
  ASSERT_TRUE(again.Next(row));
  EXPECT_EQ(row.cells[1], "z");
  EXPECT_FALSE(again.Next(row));
  // Next also returns false at a broken row; fault() tells that from the end of the text.
  EXPECT_FALSE(again.fault());
}

}  // namespace
}  // namespace hord
