/*
 * Runs the account editor against a simulated terminal and compares the screen and the bytes of
 * the data bank with what an operator's keys should give. Keys are queued first with Press and
 * Type; Run() then starts the editor, which works through the queue and comes back. A change made
 * by another program is put in by a hook that BeforeNextKey places at that point in the queue, so
 * the order of the queueing calls is the order of events. The hooks run inside Run(), and locals
 * they capture by reference have to live until it returns.
 */
#include "maint/account_editor.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bank/account_record.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "maint/screen_helpers.h"
#include "platform/change_log.h"
#include "platform/files/file_name.h"
#include "tests/support/door_lock.h"
#include "tests/support/records.h"
#include "tests/support/run_program.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using ::hord::testing::Account;
using ::hord::testing::BytesOf;
using ::hord::testing::ReadBytes;
using ::hord::testing::WriteRecords;

constexpr uint8_t kDimGreen = 0x02;
constexpr uint8_t kBrightGreen = 0x0A;
// 24 characters, centred on an 80-column line: (80 - 24) / 2 = 28, the column the tests look for
// it at.
constexpr char kSaveQuestion[] = "Save Change's (y/n)? ( )";

std::vector<AccountRecord> Accounts(std::initializer_list<std::string_view> names) {
  std::vector<AccountRecord> records;
  for (std::string_view name : names) records.push_back(Account(std::string(name)));
  return records;
}

// `count` accounts named A01, A02, ...
std::vector<AccountRecord> NumberedAccounts(int count) {
  std::vector<AccountRecord> records;
  for (int i = 1; i <= count; ++i) {
    // One zero of padding below 10 and none from there on: A09, A10, A100. The tests build the
    // name they expect by the same rule.
    records.push_back(Account((i < 10 ? "A0" : "A") + std::to_string(i)));
  }
  return records;
}

class AccountEditorTest : public testing::ScreenTest {
 protected:
  std::vector<uint8_t> BankBytes() const { return ReadBytes(bank_path_); }

  // Runs the editor with the keys queued so far; it must use them all and come back.
  void Run() {
    RunAccountEditor(console_, FileName::FromHost(bank_path_));
    EXPECT_EQ(terminal_.keys_left(), 0u);
  }

  // "Record #n/m" as the counter shows it now.
  std::string Counter() const {
    std::string text = Text(4, 5, 30);
    // Trailing blanks go, so counters of different lengths compare cleanly; an all-blank line
    // gives npos + 1 = 0 and so an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  std::string NameShown() const {
    std::string text = Text(18, 7, 25);
    // The form fills unused columns with "_", so the name ends at the first one; a name with an
    // underscore in it would come back cut short.
    return text.substr(0, text.find_first_of('_'));
  }

  testing::TempDir dir_;
  // Built from dir_, so it has to stay declared after it.
  std::string bank_path_ = dir_.File("HORD.DAT");
};

// One field of the form as it shows: dim label, value bright where it is not the "_" fill.
struct ShownField {
  int x;
  int y;
  std::string label;
  std::string value;
};

// The account name has 25 columns; an empty record's "*" takes one and the shade fills the other
// 24.
const std::string kShades24(24, '\xB0');

// No bank file is written first: the editor has to create it, holding one empty record.
TEST_F(AccountEditorTest, NewDataBankShowsTheEmptyRecordInTheWholeForm) {
  Press({kKeyEsc});
  Run();
  ASSERT_EQ(ReadBytes(bank_path_), BytesOf({AccountRecord::Empty()}));
  ASSERT_FALSE(terminal_.frames().empty());
  const ScreenBuffer& shown = terminal_.frames().front();  // waiting for the first key

  // Field 1 is being edited, so its unused columns show the light shade.
  const std::vector<ShownField> form = {
      {4, 7, "Account Name  ", "*" + kShades24},
      {48, 7, "Last On ", "______"},
      {4, 9, "User Password ", std::string(15, '_')},
      {48, 9, "Novice Mode ", "Y"},
      {4, 11, "Time Balance ", "0____"},
      {4, 13, "Last Stored  ", "0____"},
      {4, 15, "          on ", "______"},
      {4, 17, "  Last Used  ", "0____"},
      {4, 19, "         on  ", "______"},
      {28, 11, "Byte Balance ", "0________"},
      {28, 13, "Last Stored  ", "0____"},
      {28, 15, "         on  ", "______"},
      {28, 17, "  Last Used  ", "0____"},
      {28, 19, "         on  ", "______"},
      {55, 11, "Time Charges     ", "0____"},
      {55, 13, "Byte Charges     ", "0____"},
      {55, 15, "Frac/Time Charge ", "0.000_"},
      {55, 17, "Frac/Byte Charge ", "0.000_"},
  };
  // Rows are numbered from 1 as on the screen, so 26 strings leave index 0 unused; columns start
  // at 1 too, hence the x - 1 below. The expected picture starts blank, so stray text anywhere in
  // rows 4 to 21 fails the comparison.
  std::vector<std::string> rows(26, std::string(80, ' '));
  rows[5].replace(3, 11, "Record #1/1");
  for (const ShownField& f : form) {
    rows[f.y].replace(f.x - 1, f.label.size() + f.value.size(), f.label + f.value);
    for (size_t i = 0; i < f.label.size(); ++i) {
      EXPECT_EQ(shown.At(f.x + static_cast<int>(i), f.y).attribute, kDimGreen) << f.label;
    }
    for (size_t i = 0; i < f.value.size(); ++i) {
      const int column = f.x + static_cast<int>(f.label.size() + i);
      // No expected value holds a real underscore, so "_" can stand for the fill here.
      const bool fill = f.value[i] == '_';
      EXPECT_EQ(shown.At(column, f.y).attribute, fill ? kDimGreen : kBrightGreen)
          << f.label << " column " << column;
    }
  }
  for (int row = 4; row <= 21; ++row) EXPECT_EQ(shown.RowText(row), rows[row]) << "row " << row;

  // The counter: light cyan label, light green numbers, yellow slash.
  const std::vector<std::pair<int, Colour>> counter = {{4, Colour::kLightCyan},
                                                       {12, Colour::kLightGreen},
                                                       {13, Colour::kYellow},
                                                       {14, Colour::kLightGreen}};
  for (auto [column, colour] : counter)
    EXPECT_EQ(ForegroundOf(shown.At(column, 5).attribute), colour);

  EXPECT_EQ(shown.Text(22, 2, 36), "The Hoardhouse User Editor Main Menu");
  EXPECT_EQ(ForegroundOf(shown.At(22, 2).attribute), Colour::kLightMagenta);
  EXPECT_EQ(shown.Text(5, 23, 71),
            "Edit Entries, (Up, Dn, PgUp, PgDn, CTRL+PgUp, CTRL+PgDn), (ESC) to Exit");
  EXPECT_EQ(ForegroundOf(shown.At(5, 23).attribute), Colour::kYellow);

  EXPECT_EQ(shown.Text(2, 25, 78),
            "   F2 - Find/Add Acct, F5 - Delete, F7 - Go Top, F8 - Bott or (ESC) to Exit   ");
  for (int column = 2; column <= 79; ++column) {
    EXPECT_EQ(shown.At(column, 25).attribute, MakeAttribute(Colour::kLightCyan, Colour::kBlue));
  }
  EXPECT_EQ(shown.At(1, 25).attribute, 0x07);
  EXPECT_EQ(shown.At(80, 25).attribute, 0x07);
  // The label starts in column 4 and is 14 characters long, so the name's first column is 18.
  EXPECT_EQ(shown.cursor_column(), 18);
  EXPECT_EQ(shown.cursor_row(), 7);

  // Leaving wipes the key-help line but its last column.
  EXPECT_EQ(Text(1, 25, 80), std::string(80, ' '));
}

TEST_F(AccountEditorTest, ZeroLengthDataBankGetsTheEmptyRecordFirst) {
  WriteRecords(bank_path_, {});
  Press({kKeyEsc});
  Run();
  EXPECT_EQ(BankBytes(), BytesOf({AccountRecord::Empty()}));
  EXPECT_EQ(Counter(), "Record #1/1");
}

struct Navigation {
  const char* name;
  std::vector<uint8_t> keys;
  int record_shown;  // counted from 1, of 25
};

class AccountNavigationTest : public AccountEditorTest,
                              public ::testing::WithParamInterface<Navigation> {};

TEST_P(AccountNavigationTest, ShowsTheRecordTheKeysLeadTo) {
  WriteRecords(bank_path_, NumberedAccounts(25));
  for (uint8_t key : GetParam().keys) Press({key});
  Press({kKeyEsc});
  Run();
  const int n = GetParam().record_shown;
  EXPECT_EQ(Counter(), "Record #" + std::to_string(n) + "/25");
  EXPECT_EQ(NameShown(), (n < 10 ? "A0" : "A") + std::to_string(n));
  EXPECT_EQ(BankBytes(), BytesOf(NumberedAccounts(25)));  // looking writes nothing
  EXPECT_FALSE(StatusShowed(kSaveQuestion));
}

// Ten forward from 22 is 32, past 25, and shows record 1; ten back from 3 is below 1 and shows
// record 25. PgDn on the last record stays there, while PgUp on the first goes round to the last.
INSTANTIATE_TEST_SUITE_P(
    Keys, AccountNavigationTest,
    ::testing::Values(
        Navigation{"PgDnMovesOn", {kKeyPgDn, kKeyPgDn}, 3},
        Navigation{"PgUpOnTheFirstShowsTheLast", {kKeyPgUp}, 25},
        Navigation{"PgDnOnTheLastStays", {kKeyF8, kKeyPgDn}, 25},
        Navigation{"CtrlPgDnStepsTen", {kKeyCtrlPgDn}, 11},
        Navigation{"CtrlPgDnPastTheEndShowsTheFirst",
                   {kKeyF8, kKeyPgUp, kKeyPgUp, kKeyPgUp, kKeyCtrlPgDn},
                   1},
        Navigation{"CtrlPgUpStepsTenBack", {kKeyF8, kKeyCtrlPgUp}, 15},
        Navigation{"CtrlPgUpBeforeTheStartShowsTheLast", {kKeyPgDn, kKeyPgDn, kKeyCtrlPgUp}, 25},
        Navigation{"F7GoesToTheFirst", {kKeyF8, kKeyF7}, 1},
        Navigation{"F8GoesToTheLast", {kKeyF8}, 25},
        Navigation{"OtherEndingKeysShowTheSameRecordAgain",
                   {kKeyPgDn, kKeyF1, kKeyF3, kKeyF4, kKeyF6, kKeyF9, kKeyF10, kKeyAltI, kKeyAltD},
                   2}),
    [](const ::testing::TestParamInfo<Navigation>& info) { return info.param.name; });

TEST_F(AccountEditorTest, ChangeAnsweredNoIsDroppedAndTheFileKept) {
  WriteRecords(bank_path_, NumberedAccounts(2));
  Press({kKeyDown, kKeyDown, kKeyDown, kKeyDown});  // to Time Balance
  Type("123");
  Press({kKeyPgDn});
  Type("n");
  // Answering no still moves to the second record; PgUp goes back so that the first is read from
  // the file again.
  Press({kKeyPgUp, kKeyEsc});
  Run();
  EXPECT_TRUE(terminal_.Showed(28, 23, kSaveQuestion));
  EXPECT_EQ(BankBytes(), BytesOf(NumberedAccounts(2)));
  EXPECT_EQ(Counter(), "Record #1/2");
  EXPECT_EQ(Text(17, 11, 5), "0____");  // read afresh: the typed 123 is gone
}

TEST_F(AccountEditorTest, ChangeAnsweredYesIsWrittenAndTheEditorMovesOn) {
  WriteRecords(bank_path_, NumberedAccounts(2));
  Press({kKeyDown, kKeyDown, kKeyDown, kKeyDown});
  Type("123");
  Press({kKeyPgDn});
  Type("y");
  Press({kKeyEsc});
  Run();
  std::vector<AccountRecord> expected = NumberedAccounts(2);
  expected[0].SetTimeBalance(123);
  EXPECT_EQ(BankBytes(), BytesOf(expected));
  EXPECT_EQ(Counter(), "Record #2/2");
}

TEST_F(AccountEditorTest, AnUnwritableChangeLogIsSaidOnTheStatusLineAndTheSaveStands) {
  WriteRecords(bank_path_, NumberedAccounts(2));
  testing::CapturingSystemLog system;
  // The directory nodir is not created, so the log file cannot be opened while the saves
  // themselves can go through.
  ChangeLog log({"HordSM", "sysop", dir_.File("nodir/hord.log")}, clock_, system, lines_, files_);
  host_.SetChangeLog(log);
  StatusLineSink status_line(console_);
  // While this object lives, the log's complaints go to the status line instead of lines_, which
  // the last check finds empty.
  ChangeLog::ScopedComplaints complaints(log, status_line);
  Press({kKeyDown, kKeyDown, kKeyDown, kKeyDown});
  Type("123");
  Press({kKeyPgDn});
  Type("y");
  Press({kKeyPgUp});  // back on the balance: the form resumes at the field it was left at
  Type("456");
  Press({kKeyPgDn});
  Type("y");
  Press({kKeyEsc});
  Run();
  std::vector<AccountRecord> expected = NumberedAccounts(2);
  expected[0].SetTimeBalance(456);
  EXPECT_EQ(BankBytes(), BytesOf(expected));
  EXPECT_TRUE(StatusShowed("HordSM: change made, not logged to " + dir_.File("nodir/hord.log")));
  ASSERT_EQ(system.lines.size(), 2u);  // syslog has both saves; the status line said it once
  // The second entry gives the old value as 123: the first save reached the bank although its log
  // entry could not be written.
  EXPECT_NE(system.lines[1].find("TimeBalance 123 -> 456"), std::string::npos) << system.lines[1];
  EXPECT_EQ(lines_.text, "");
}

// HordSort may purge or reorder the bank, and the door rewrite a record, while an account is on
// the screen: the save then checks that the record at its index still holds the account read.
struct BankChange {
  const char* name;
  int accounts;
  std::vector<uint8_t> keys_to_account;
  int index;    // of the account edited
  bool rename;  // the operator also retypes the name
  // Changes a copy of the starting bank; the result replaces the file while the save question is
  // waiting.
  std::function<void(std::vector<AccountRecord>&)> meanwhile;
  // Whether the edit is expected in the file; if not, the bank must hold just what meanwhile left
  // there.
  bool saved;
};

// GoogleTest finds this by overload and prints the case's name in its messages; without it the
// object would be shown as raw bytes.
void PrintTo(const BankChange& change, std::ostream* out) { *out << change.name; }

class AccountSaveAfterChangeTest : public AccountEditorTest,
                                   public ::testing::WithParamInterface<BankChange> {};

TEST_P(AccountSaveAfterChangeTest, WritesOnlyOverTheSameAccount) {
  const BankChange& c = GetParam();
  WriteRecords(bank_path_, NumberedAccounts(c.accounts));
  for (uint8_t key : c.keys_to_account) Press({key});
  // Typed over the first letter of the name, the field the form starts on: A02 becomes B02.
  if (c.rename) Type("B");
  Press({kKeyDown, kKeyDown, kKeyDown, kKeyDown});  // to Time Balance
  Type("123");
  Press({kKeyPgDn});
  std::vector<AccountRecord> changed = NumberedAccounts(c.accounts);
  c.meanwhile(changed);
  // The replacement lands after the account was read and the question asked, but before the answer
  // lets the save go on and compare the record at that index with the one read.
  terminal_.BeforeNextKey([&] { WriteRecords(bank_path_, changed); });
  Type("y");
  Press({kKeyEsc});
  Run();
  // The other program's bank is the base: a refused save must leave it byte for byte, and an
  // accepted one adds the typed fields alone.
  std::vector<AccountRecord> expected = changed;
  if (c.saved) {
    AccountRecord& edited = expected[c.index];  // what the door wrote stays, his edits join it
    if (c.rename) edited.SetName("B" + edited.Name().substr(1));
    edited.SetTimeBalance(123);
  }
  EXPECT_EQ(BankBytes(), BytesOf(expected));
  EXPECT_EQ(StatusShowed("The Account Has Moved Or Gone, Change Not Saved!"), !c.saved);
}

// In the reordered case five PgDn lead to index 5, A06; after the reversal index 5 holds A05, so
// writing there would overwrite another account. In the purged case index 199 lies past the 100
// accounts left. The rename case shows that the comparison uses the name as read, not as retyped.
INSTANTIATE_TEST_SUITE_P(
    Changes, AccountSaveAfterChangeTest,
    ::testing::Values(
        BankChange{"PurgedToHalf",
                   200,
                   {kKeyF8},
                   199,
                   false,
                   [](std::vector<AccountRecord>& bank) { bank.resize(100); },
                   false},
        BankChange{"Reordered",
                   10,
                   {kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn},
                   5,
                   false,
                   [](std::vector<AccountRecord>& bank) { std::reverse(bank.begin(), bank.end()); },
                   false},
        BankChange{"DeletedMeanwhile",
                   10,
                   {kKeyPgDn},
                   1,
                   false,
                   [](std::vector<AccountRecord>& bank) { bank[1] = AccountRecord::Empty(); },
                   false},
        BankChange{"SameAccountRewritten",
                   10,
                   {kKeyPgDn},
                   1,
                   false,
                   [](std::vector<AccountRecord>& bank) { bank[1].SetByteBalance(777); },
                   true},
        BankChange{"SameAccountRenamedInTheForm",
                   10,
                   {kKeyPgDn},
                   1,
                   true,
                   [](std::vector<AccountRecord>&) {},
                   true}),
    [](const ::testing::TestParamInfo<BankChange>& info) { return info.param.name; });

// A purge may cut the bank below the account on the screen: a move the old count allowed then
// lands on the new last account instead of reading past the end.
struct BankShrink {
  const char* name;
  std::vector<uint8_t> keys_to_account;  // in the bank of 200
  uint8_t move;                          // pressed once the bank holds 100
  int record_shown;                      // counted from 1, of 100
  bool moved;                            // the index had to come back
};

void PrintTo(const BankShrink& shrink, std::ostream* out) { *out << shrink.name; }

class AccountBankShrinkTest : public AccountEditorTest,
                              public ::testing::WithParamInterface<BankShrink> {};

TEST_P(AccountBankShrinkTest, MoveLandsOnTheNewLastAccountAndWritesNothing) {
  const BankShrink& c = GetParam();
  WriteRecords(bank_path_, NumberedAccounts(200));
  for (uint8_t key : c.keys_to_account) Press({key});
  // The file shrinks after the walk to the account and just before the move key, so the editor
  // starts that move from the old count of 200.
  terminal_.BeforeNextKey([&] { WriteRecords(bank_path_, NumberedAccounts(100)); });
  Press({c.move, kKeyEsc});
  Run();
  EXPECT_EQ(Counter(), "Record #" + std::to_string(c.record_shown) + "/100");
  EXPECT_EQ(NameShown(), (c.record_shown < 10 ? "A0" : "A") + std::to_string(c.record_shown));
  EXPECT_EQ(BankBytes(), BytesOf(NumberedAccounts(100)));
  EXPECT_FALSE(StatusShowed(kSaveQuestion));
  EXPECT_EQ(StatusShowed("The DataBank Has Changed, Now At The Last Account."), c.moved);
}

// From 200, five steps of ten back give 150 and one forward gives 160: inside the old 200 but past
// the new 100, so the editor stops at 100. PgDn from record 1 reaches 2, valid in both.
INSTANTIATE_TEST_SUITE_P(
    Shrinks, AccountBankShrinkTest,
    ::testing::Values(BankShrink{"PgDnOnTheOldLast", {kKeyF8}, kKeyPgDn, 100, true},
                      BankShrink{"F8ToTheOldLast", {}, kKeyF8, 100, true},
                      BankShrink{"CtrlPgDnWithinTheOldCount",
                                 {kKeyF8, kKeyCtrlPgUp, kKeyCtrlPgUp, kKeyCtrlPgUp, kKeyCtrlPgUp,
                                  kKeyCtrlPgUp},
                                 kKeyCtrlPgDn,
                                 100,
                                 true},
                      BankShrink{"PgDnStillInsideTheBank", {}, kKeyPgDn, 2, false}),
    [](const ::testing::TestParamInfo<BankShrink>& info) { return info.param.name; });

TEST_F(AccountEditorTest, UpOnTheFirstFieldGoesToTheLastAndEnterThereToTheFirst) {
  WriteRecords(bank_path_, NumberedAccounts(1));
  Press({kKeyUp});
  Type("1");  // Frac/Byte Charge: 0.000 becomes 1.000
  Press({kKeyEnter});
  Type("B");  // Account Name: A01 becomes B01
  Press({kKeyPgDn});
  Type("y");
  Press({kKeyEsc});
  Run();
  AccountRecord expected = Account("B01");
  expected.SetFracByteCharge(PackedReal{{0x00, 0x00, 0x00, 0x81}});
  EXPECT_EQ(BankBytes(), BytesOf({expected}));
}

TEST_F(AccountEditorTest, EditingResumesAtTheFieldTheLastAccountWasLeftAt) {
  WriteRecords(bank_path_, NumberedAccounts(2));
  Press({kKeyDown, kKeyDown, kKeyPgDn});  // leave the first account on its password
  Type("abc");                            // lands in the second account's password
  Press({kKeyPgDn});
  Type("y");
  Press({kKeyEsc});
  Run();
  std::vector<AccountRecord> expected = NumberedAccounts(2);
  expected[1].SetPassword("ABC");  // upper-cased on the way to the file
  EXPECT_EQ(BankBytes(), BytesOf(expected));
}

TEST_F(AccountEditorTest, EscWithUnsavedChangesAsksBeforeLeaving) {
  WriteRecords(bank_path_, NumberedAccounts(1));
  // The form opens on the name and typing replaces its first letter: A01 becomes Z01.
  Type("Z");
  Press({kKeyEsc});
  // No second Esc is queued: the answer completes the leaving that the first Esc began.
  Type("y");
  Run();
  EXPECT_TRUE(terminal_.Showed(28, 23, kSaveQuestion));
  EXPECT_EQ(BankBytes(), BytesOf({Account("Z01")}));
}

TEST_F(AccountEditorTest, NoviceModeTypedAsXKeepsTheOldValueAndNIsSavedAsCapitalN) {
  WriteRecords(bank_path_, NumberedAccounts(2));
  Press({kKeyDown, kKeyDown, kKeyDown});  // to Novice Mode
  // An x is no answer for this field, so the old value stays and PgDn moves on unasked, with the
  // second record opening on Novice Mode as well.
  Type("x");
  Press({kKeyPgDn});  // nothing changed: no question
  Type("n");
  Press({kKeyPgUp});
  Type("y");
  Press({kKeyEsc});
  Run();
  std::vector<AccountRecord> expected = NumberedAccounts(2);
  expected[1].SetNoviceMode('N');
  EXPECT_EQ(BankBytes(), BytesOf(expected));
  EXPECT_EQ(Counter(), "Record #1/2");
}

TEST_F(AccountEditorTest, PasswordStoredInSmallLettersCountsAsAChange) {
  std::vector<AccountRecord> bank = NumberedAccounts(2);
  // Small letters are put straight into the file; no key touches the password, yet the form's
  // SECRET differs from the stored secret and PgDn asks to save.
  bank[0].SetPassword("secret");
  WriteRecords(bank_path_, bank);
  Press({kKeyPgDn});
  Type("y");
  Press({kKeyEsc});
  Run();
  EXPECT_TRUE(terminal_.Showed(28, 23, kSaveQuestion));
  bank[0].SetPassword("SECRET");
  EXPECT_EQ(BankBytes(), BytesOf(bank));
}

TEST_F(AccountEditorTest, HostileBytesShowAsGlyphsAndLookingWritesNothing) {
  // The length is given because the string holds a zero byte; without it the name would end there
  // and lose its last bytes.
  AccountRecord hostile = Account(std::string("\a\n\r\b\x1A\0\xFF", 7));
  hostile.SetPassword(std::string("P\r\n\a\x01\x02", 6));
  hostile.SetDateField(AccountRecord::Date::kLastOn, std::string("\n\x1B[2J\0", 6));
  hostile.bytes()[26] = 0x00;  // a reserved byte, kept as it is
  WriteRecords(bank_path_, {hostile});
  const std::vector<uint8_t> before = BankBytes();
  // PgDn on the one record shows it again; the two Down keys then walk onto fields that hold
  // control bytes.
  Press({kKeyPgDn, kKeyDown, kKeyDown, kKeyEsc});
  Run();
  EXPECT_EQ(BankBytes(), before);
  EXPECT_FALSE(StatusShowed(kSaveQuestion));
  EXPECT_EQ(terminal_.bells(), 0);
  EXPECT_EQ(Text(18, 7, 25), std::string("\a\n\r\b\x1A\0\xFF", 7) + std::string(18, '_'));
  EXPECT_EQ(Text(18, 9, 15), std::string("P\r\n\a\x01\x02", 6) + std::string(9, '_'));
  EXPECT_EQ(Text(56, 7, 6), std::string("\n\x1B[2J\0", 6));
  // The rows between the fields stay blank: the line feeds in the values were drawn as glyphs and
  // did not move the cursor.
  EXPECT_EQ(Text(1, 8, 80), std::string(80, ' '));
  EXPECT_EQ(Text(1, 10, 80), std::string(80, ' '));
}

TEST_F(AccountEditorTest, F2WithAnEmptyNameDoesNothing) {
  WriteRecords(bank_path_, NumberedAccounts(3));
  // F2 opens the name entry and Enter leaves it empty; record 2 stays on the screen and no scan
  // starts.
  Press({kKeyPgDn, kKeyF2, kKeyEnter, kKeyEsc});
  Run();
  EXPECT_TRUE(terminal_.Showed(18, 23, "Enter Users Name "));
  EXPECT_FALSE(StatusShowed("Scanning"));
  EXPECT_EQ(Counter(), "Record #2/3");
}

TEST_F(AccountEditorTest, F2LooksForTheNameInCapitals) {
  // Record 3 holds the name in the small letters typed, but the search is for SMITH and stops at
  // record 2.
  WriteRecords(bank_path_, Accounts({"A01", "SMITH", "smith", "B01"}));
  Press({kKeyF2});
  Type("smith");
  Press({kKeyEnter, kKeyEsc});
  Run();
  EXPECT_TRUE(StatusShowed("Scanning for (SMITH's) account, Please Wait!"));
  EXPECT_EQ(Counter(), "Record #2/4");
  EXPECT_EQ(NameShown(), "SMITH");
}

TEST_F(AccountEditorTest, F2ForTheAccountShownFindsItWithoutAScan) {
  // A scan would stop at the first SMITH; the one shown is the second.
  WriteRecords(bank_path_, Accounts({"A01", "SMITH", "B01", "SMITH"}));
  Press({kKeyF8, kKeyF2});
  Type("SMITH");
  Press({kKeyEnter, kKeyEsc});
  Run();
  EXPECT_EQ(Counter(), "Record #4/4");
}

TEST_F(AccountEditorTest, F2AddsAMissingNameInTheFirstFreeSlotButNeverRecordOne) {
  // Records 1, 3 and 5 have names that begin with "*" and count as free. Record 1 is passed over,
  // so the new account replaces *OLD in record 3 and record 5 stays free.
  WriteRecords(bank_path_, Accounts({"*", "A01", "*OLD", "B01", "*"}));
  Press({kKeyF2});
  Type("new");
  Press({kKeyEnter});
  Type("y");
  Press({kKeyEsc});
  Run();
  // Centred by the length of the name: (80 - (3 + 31)) / 2.
  EXPECT_TRUE(terminal_.Showed(23, 23, "(NEW) Not Found, Add It (y/n)? ( )"));
  EXPECT_EQ(BankBytes(), BytesOf(Accounts({"*", "A01", "NEW", "B01", "*"})));
  EXPECT_EQ(Counter(), "Record #3/5");
  EXPECT_EQ(NameShown(), "NEW");
}

TEST_F(AccountEditorTest, F2AppendsAMissingNameWhenNoSlotIsFree) {
  // The one free slot is record 1, which is not reused, so the bank grows from two records to
  // three.
  WriteRecords(bank_path_, Accounts({"*", "A01"}));
  Press({kKeyF2});
  Type("NEW");
  Press({kKeyEnter});
  Type("Y");
  Press({kKeyEsc});
  Run();
  EXPECT_EQ(BankBytes(), BytesOf(Accounts({"*", "A01", "NEW"})));
  EXPECT_EQ(Counter(), "Record #3/3");
}

TEST_F(AccountEditorTest, F2AnsweredNoAddsNothingAndShowsTheSameAccountAgain) {
  WriteRecords(bank_path_, Accounts({"A01", "B01", "*"}));
  // Moves off record 1 first, so that staying in place can be told from a jump back to the start.
  Press({kKeyPgDn, kKeyF2});
  Type("NEW");
  Press({kKeyEnter});
  Type("N");
  Press({kKeyEsc});
  Run();
  EXPECT_EQ(BankBytes(), BytesOf(Accounts({"A01", "B01", "*"})));
  EXPECT_EQ(Counter(), "Record #2/3");
  EXPECT_EQ(NameShown(), "B01");
}

TEST_F(AccountEditorTest, F2OnAFullDataBankSaysSoAndWritesNothing) {
  // 32767 accounts with no free slot: the bank can neither reuse a record nor grow.
  WriteRecords(bank_path_, std::vector<AccountRecord>(32767, Account("A")));
  const uintmax_t size = 32767u * AccountRecord::kSize;
  Press({kKeyF2});
  Type("NEW");
  Press({kKeyEnter});
  Type("y");
  Press({kKeyEsc});
  Run();
  EXPECT_TRUE(StatusShowed("The DataBank Is Full (32767 Accounts), Account Not Added!"));
  EXPECT_EQ(BankBytes().size(), size);
  EXPECT_EQ(Counter(), "Record #1/32767");
}

TEST_F(AccountEditorTest, SaveQuestionComesBeforeTheNameEntryOfF2) {
  WriteRecords(bank_path_, NumberedAccounts(2));
  Type("Z");
  Press({kKeyF2});
  Type("y");  // the save question
  // This Enter goes to the name entry that follows the save question; the empty name ends it
  // without a search.
  Press({kKeyEnter, kKeyEsc});
  Run();
  EXPECT_EQ(BankBytes(), BytesOf(Accounts({"Z01", "A02"})));
}

TEST_F(AccountEditorTest, F5AnsweredYesEmptiesTheAccountInPlace) {
  std::vector<AccountRecord> bank = NumberedAccounts(3);
  // A balance that has to vanish: deleting puts a whole empty record in place, not just a new
  // name.
  bank[1].SetTimeBalance(500);
  WriteRecords(bank_path_, bank);
  Press({kKeyPgDn, kKeyF5});
  Type("y");
  Press({kKeyEsc});
  Run();
  EXPECT_TRUE(
      terminal_.Showed(12, 23, "Are You Sure You Want To 'DELETE' This Account (y/n)? ( )"));
  bank[1] = AccountRecord::Empty();
  EXPECT_EQ(BankBytes(), BytesOf(bank));
  EXPECT_EQ(Counter(), "Record #2/3");
  EXPECT_EQ(NameShown(), "*");
}

TEST_F(AccountEditorTest, F5AnsweredNoKeepsTheAccount) {
  WriteRecords(bank_path_, NumberedAccounts(3));
  Press({kKeyPgDn, kKeyF5});
  Type("n");
  Press({kKeyEsc});
  Run();
  EXPECT_EQ(BankBytes(), BytesOf(NumberedAccounts(3)));
  EXPECT_EQ(NameShown(), "A02");
}

// Beside the door: it writes the account on the screen, holds it locked, or fills the free slot
// while the sysop edits or is asked.
class AccountEditorDoorTest : public AccountEditorTest {
 protected:
  // Three accounts; the first has a time balance of 10 and bytes of 500.
  void StoreAccounts() { WriteRecords(bank_path_, stored_); }
  // The door rewrites the first account.
  void DoorWritesFirst(void (*change)(AccountRecord&)) {
    // Starts from stored_ and keeps the result there, so tests build what they expect on the
    // door's latest version.
    std::vector<AccountRecord> now = stored_;
    change(now[0]);
    WriteRecords(bank_path_, now);
    stored_ = now;
  }
  AccountRecord First() const { return testing::ReadRecords<AccountRecord>(bank_path_).at(0); }
  // From field 1 to Time Balance, typed over.
  void TypeTimeBalance(std::string_view value) {
    Press({kKeyDown, kKeyDown, kKeyDown, kKeyDown});
    Type(value);
  }

  std::vector<AccountRecord> stored_ = {Account("A01", 10, 500), Account("A02"), Account("A03")};
};

TEST_F(AccountEditorDoorTest, SaveKeepsWhatTheDoorWroteMeanwhile) {
  StoreAccounts();
  // One Down from the name is Last On; the operator changes that field and the door another, so no
  // question is needed.
  Press({kKeyDown});
  Type("261224");  // Last On
  Press({kKeyPgDn});
  terminal_.BeforeNextKey([&] { DoorWritesFirst([](AccountRecord& r) { r.SetTimeBalance(55); }); });
  Type("y");
  Press({kKeyEsc});
  Run();
  // stored_[0] has the door's balance of 55 by now; the operator's date is the one addition.
  AccountRecord expected = stored_[0];
  expected.SetDateField(AccountRecord::Date::kLastOn, "261224");
  EXPECT_EQ(First(), expected);
  EXPECT_FALSE(StatusShowed("Door Changed"));
  EXPECT_EQ(Counter(), "Record #2/3");
}

TEST_F(AccountEditorDoorTest, AFieldBothChangedIsAskedAboutAndTheAccountStays) {
  for (char answer : {'K', 'T'}) {
    // The round before left the door's values in stored_, so the first account is put back to 10
    // and 500.
    stored_[0] = Account("A01", 10, 500);
    StoreAccounts();
    TypeTimeBalance("50");
    Press({kKeyPgDn});
    // Read as 10, typed as 50, written by the door as 120: both sides changed the time balance, so
    // it is asked about. The byte balance was changed by the door alone and is taken over without
    // a question.
    terminal_.BeforeNextKey([&] {
      DoorWritesFirst([](AccountRecord& r) {
        r.SetTimeBalance(120);
        r.SetByteBalance(999);
      });
    });
    Type("y");
    Type(std::string(1, answer));
    const char* question = "Door Changed TimeBalance To (120): (K)eep Yours Or (T)ake Door's? ( )";
    // Still on the first account, the door's bytes shown beside the answered field.
    terminal_.BeforeNextKey([&, answer] {
      EXPECT_TRUE(StatusShowed(question)) << answer;
      EXPECT_EQ(Counter(), "Record #1/3") << answer;
      EXPECT_EQ(Text(41, 11, 3), "999") << answer;
      // The value shown is "50" when the operator's is kept, or the start of "120" when the door's
      // is taken.
      EXPECT_EQ(Text(17, 11, 3).substr(0, 2), answer == 'K' ? "50" : "12") << answer;
    });
    Press({kKeyPgDn});
    if (answer == 'K') Type("y");  // taking the door's value left nothing to save
    Press({kKeyEsc});
    Run();
    AccountRecord expected = stored_[0];
    if (answer == 'K') expected.SetTimeBalance(50);
    EXPECT_EQ(First(), expected) << answer;
    EXPECT_EQ(Counter(), "Record #2/3") << answer;
    EXPECT_TRUE(StatusShowed("The Door's Changes Are Shown, Not Saved Yet!")) << answer;
  }
}

TEST_F(AccountEditorDoorTest, AnAccountTheDoorHoldsLockedIsNotSavedAndStays) {
  StoreAccounts();
  // Held from before the editor starts until the hook below releases it, so the first save meets
  // the lock and the second does not.
  testing::DoorLock door(bank_path_, 0, 1);
  ASSERT_TRUE(door.held());
  TypeTimeBalance("50");
  Press({kKeyPgDn});
  Type("y");
  // Runs after the refused save and before the next key, when the account must still be the first
  // one, with the file untouched.
  terminal_.BeforeNextKey([&] {
    EXPECT_EQ(First(), stored_[0]);
    EXPECT_EQ(Counter(), "Record #1/3");
    EXPECT_EQ(Text(17, 11, 2), "50");  // the edit kept
    door.Release();
  });
  Press({kKeyPgDn});
  Type("y");
  Press({kKeyEsc});
  Run();
  EXPECT_TRUE(StatusShowed("Another Program Has This Account Locked, Not Saved!"));
  EXPECT_EQ(First().TimeBalance(), 50);
  EXPECT_EQ(Counter(), "Record #2/3");
}

// Another program replacing the bank just now (it holds a write lease) kept it through the
// wait: the save says so, and the account stays on the screen with the edit, saved on the next
// try once the lease is gone.
TEST_F(AccountEditorDoorTest, ABankBeingReplacedIsNotSavedAndTheEditStays) {
  StoreAccounts();
  TypeTimeBalance("50");
  Press({kKeyPgDn});
  // Started in one hook and ended in a later one, so it lives outside both; optional, because the
  // process is not to start before its hook runs.
  std::optional<testing::ChildProcess> lease;
  terminal_.BeforeNextKey([&] {
    lease.emplace(testing::StartProgram(TEST_DOOR_PATH, {bank_path_, "lease"}));
    // Waits until the lease is held; answering earlier could let the save through before it.
    EXPECT_TRUE(lease->ReadOutputUntil("ready\n"));
  });
  Type("y");
  terminal_.BeforeNextKey([&] {
    // Shows that the save did run into the lease, not that it failed for another reason.
    EXPECT_TRUE(lease->ReadOutputUntil("broken\n"));
    EXPECT_EQ(Counter(), "Record #1/3");
    EXPECT_EQ(Text(17, 11, 2), "50");  // the edit kept
    lease->Signal(SIGTERM);
    EXPECT_EQ(lease->Wait().exit_code, 0);
    EXPECT_EQ(First(), stored_[0]);  // read once the lease is gone: an open would wait for it
  });
  Press({kKeyPgDn});
  Type("y");
  Press({kKeyEsc});
  Run();
  EXPECT_TRUE(StatusShowed("Another Program Is Replacing The File, Try Again!"));
  EXPECT_EQ(First().TimeBalance(), 50);
  EXPECT_EQ(Counter(), "Record #2/3");
}

TEST_F(AccountEditorDoorTest, DeleteRefusesARecordThatNowHoldsAnotherAccount) {
  StoreAccounts();
  Press({kKeyPgDn, kKeyF5});
  // Index 1 goes from A02 to A03 while the delete question waits; deleting by index alone would
  // empty the wrong account.
  const std::vector<AccountRecord> sorted = {stored_[0], stored_[2], stored_[1]};
  terminal_.BeforeNextKey([&] { WriteRecords(bank_path_, sorted); });
  Type("y");
  Press({kKeyEsc});
  Run();
  EXPECT_EQ(BankBytes(), BytesOf(sorted));
  EXPECT_TRUE(StatusShowed("The Record No Longer Holds This Account, Not Deleted!"));
}

TEST_F(AccountEditorDoorTest, AddLeavesTheCallerTheDoorPutInTheFreeSlot) {
  WriteRecords(bank_path_, Accounts({"A01", "*", "A02"}));
  Press({kKeyF2});
  Type("NEW");
  Press({kKeyEnter});
  // Record 2 is free when the question is asked and taken when it is answered, so the new account
  // goes to the end as record 4.
  terminal_.BeforeNextKey([&] { WriteRecords(bank_path_, Accounts({"A01", "CALLER", "A02"})); });
  Type("y");
  Press({kKeyEsc});
  Run();
  EXPECT_EQ(BankBytes(), BytesOf(Accounts({"A01", "CALLER", "A02", "NEW"})));
  EXPECT_EQ(Counter(), "Record #4/4");
}

}  // namespace
}  // namespace hord
