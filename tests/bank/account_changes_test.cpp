// What changed in an account, as the change log and HordList --diff say it, and the log lines
// of the data bank's saves, adds and deletes.
#include "bank/account_changes.h"

#include <gtest/gtest.h>

#include <functional>

#include "bank/account_edit_buffer.h"
#include "bank/data_bank.h"
#include "platform/change_log.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace hord {
namespace {

using testing::LiveAccount;

// One edit to a live account and the exact text its change list must give; `what` names the row
// when it fails.
struct ChangeCase {
  const char* what;
  std::function<void(AccountRecord&)> change;
  std::string said;  // empty: no change at all
};

TEST(AccountChangesTest, EachFieldAsTheProgramsReadIt) {
  const ChangeCase cases[] = {
      {"a blank marker reads as 0", [](AccountRecord& r) { r.SetTimeUsed(0x2020); }, ""},
      {"a negative count reads as 0", [](AccountRecord& r) { r.SetByteBalance(-9); }, ""},
      {"reserved bytes are no field", [](AccountRecord& r) { r.bytes()[26] = 0xAB; }, ""},
      {"a real alike at three decimals",
       [](AccountRecord& r) {
         r.SetFracTimeCharge(PackedReal{{0x01, 0x00, 0x00, 0x00}});
       },
       ""},
      {"a balance", [](AccountRecord& r) { r.SetTimeBalance(600); }, "TimeBalance 10 -> 600"},
      {"an unsigned charge", [](AccountRecord& r) { r.SetTimeCharges(65535); },
       "TimeCharges 0 -> 65535"},
      {"a name, quoted", [](AccountRecord& r) { r.SetName("JOHN SMYTH"); },
       "Name \"JOHN SMITH\" -> \"JOHN SMYTH\""},
      {"a quote or backslash in a name, escaped",
       [](AccountRecord& r) { r.SetName("JOHN \"JJ\" \\"); },
       "Name \"JOHN SMITH\" -> \"JOHN \\\"JJ\\\" \\\\\""},
      {"a date, blanks shown",
       [](AccountRecord& r) { r.SetDateField(AccountRecord::Date::kLastOn, ""); },
       "LastOnDate \"240310\" -> \"      \""},
      {"a real",
       [](AccountRecord& r) {
         r.SetFracByteCharge(PackedReal{{0, 0, 0, 0x81}});
       },
       "FracByteCharge 0.000 -> 1.000"},
      {"the password, never its value", [](AccountRecord& r) { r.SetPassword("NEW"); },
       "password changed"},
      {"two fields in record order",
       [](AccountRecord& r) {
         r.SetNoviceMode('N');
         r.SetByteBalance(500);
       },
       "ByteBalance 0 -> 500, NoviceMode \"Y\" -> \"N\""},
  };
  const AccountRecord before = LiveAccount("JOHN SMITH");
  for (const ChangeCase& c : cases) {
    AccountRecord after = before;
    c.change(after);
    EXPECT_EQ(ChangeList(ChangedFields(before, after), false), c.said) << c.what;
  }
}

// The same edit as the password row above, but with the flag set: both values are shown,
// blank-padded to the 15 characters of the field.
TEST(AccountChangesTest, PasswordsOnlyOnRequest) {
  AccountRecord before = LiveAccount("JOHN SMITH");
  AccountRecord after = before;
  after.SetPassword("NEW");
  EXPECT_EQ(ChangeList(ChangedFields(before, after), true),
            "Password \"SECRET         \" -> \"NEW            \"");
}

// A data bank of three records, JOHN SMITH at index 1 between two empty ones, whose log lines are
// captured in `system_`. Members are made in the order declared, and that order is needed: the
// path comes from the directory, the file must be filled before `bank_` opens it, and `log_` is
// given the clock, the sinks and the file system.
class DataBankLogTest : public ::testing::Test {
 protected:
  DataBankLogTest() { bank_.LogChangesTo(log_); }

  testing::TempDir dir_;
  std::string path_ = dir_.File("HORD.DAT");
  // The comma expression calls WriteRecords for its effect and then yields 0 for the int, which
  // puts the write between the making of the path and the opening of the bank.
  int written_ = (testing::WriteRecords(path_, {AccountRecord::Empty(), LiveAccount("JOHN SMITH"),
                                                AccountRecord::Empty()}),
                  0);
  FakeClock clock_{LocalTime{2026, 12, 25, 18, 0}};
  testing::CapturingSystemLog system_;
  testing::CapturingSink complaints_;
  RealFileSystem files_;
  ChangeLog log_{{"HordSM", "sysop", ""}, clock_, system_, complaints_, files_};
  DataBank bank_{files_, FileName::FromHost(path_)};

  // What each line says past the file's name.
  std::vector<std::string> Changes() const {
    std::vector<std::string> changes;
    for (const std::string& line : system_.lines)
      changes.push_back(line.substr(line.find(": ") + 2));
    return changes;
  }
};

TEST_F(DataBankLogTest, ASaveSaysWhatItWroteOverTheRecordOnDisk) {
  bank_.GoTo(1);
  bank_.ReadCurrent();
  AccountEditBuffer edit(bank_);
  // The door records a use and a store meanwhile; the merge keeps the use, the operator's
  // balance goes over the store.
  AccountRecord door = LiveAccount("JOHN SMITH");
  door.SetTimeUsed(7);
  door.SetTimeBalance(20);
  testing::WriteRecords(path_, {AccountRecord::Empty(), door, AccountRecord::Empty()});
  bank_.record().SetTimeBalance(510);
  bank_.record().SetPassword("other");
  edit.Settle();
  ASSERT_EQ(edit.Save(), RecordWrite::kConflict);
  edit.ResolveConflicts({true});
  ASSERT_EQ(edit.Save(), RecordWrite::kWritten);
  EXPECT_EQ(Changes(), std::vector<std::string>{"account \"JOHN SMITH\" (record 2) saved: "
                                                "password changed, TimeBalance 20 -> 510"});
  EXPECT_EQ(system_.lines[0].find("SECRET"), std::string::npos);
  EXPECT_EQ(system_.lines[0].find("OTHER"), std::string::npos);
  EXPECT_EQ(testing::ReadRecords<AccountRecord>(path_)[1].TimeUsed(), 7);
}

TEST_F(DataBankLogTest, AnAddAndADeleteSayWhichAccountAndWhatItHeld) {
  // The failed search comes before the add, as it is what notes a free slot. The account then goes
  // to record 3, although record 1 is empty too.
  ASSERT_FALSE(bank_.FindByName("MARY JONES"));
  ASSERT_EQ(bank_.AddAccount("MARY JONES"), RecordWrite::kWritten);
  ASSERT_TRUE(bank_.FindByName("JOHN SMITH"));
  ASSERT_EQ(bank_.DeleteCurrent(), RecordWrite::kWritten);
  // A delete is logged as the change from the account to an empty record, so the line keeps the
  // values that were lost, except the password.
  EXPECT_EQ(Changes(), (std::vector<std::string>{
                           "account \"MARY JONES\" (record 3) added",
                           "account \"JOHN SMITH\" (record 2) deleted: Name \"JOHN SMITH\" -> "
                           "\"*\", password changed, TimeBalance 10 -> 0, LastOnDate \"240310\" "
                           "-> \"      \""}));
}

// A missing file and one of no bytes must both be given a first record, and both must be logged.
TEST_F(DataBankLogTest, TheEmptyRecordAnOpenWritesIsOnRecord) {
  for (bool missing : {true, false}) {
    const std::string path = dir_.File(missing ? "NEW.DAT" : "EMPTY.DAT");
    if (!missing) testing::WriteBytes(path, {});
    // The fixture's log is shared by the banks made here, so earlier lines are dropped first.
    system_.lines.clear();
    DataBank made(files_, FileName::FromHost(path), EmptyBankPolicy::kAddEmptyRecord);
    // The bank has no log until this call, so the line about its empty record can only come out
    // now.
    made.LogChangesTo(log_);
    EXPECT_EQ(Changes(), std::vector<std::string>{"data bank given its empty record (record 1)"});
  }
  // A bank that already holds records is given nothing, so attaching the log adds no line.
  system_.lines.clear();
  DataBank existing(files_, FileName::FromHost(path_));
  existing.LogChangesTo(log_);
  EXPECT_TRUE(system_.lines.empty());
}

TEST_F(DataBankLogTest, AWriteThatDidNotHappenLeavesNoLine) {
  bank_.GoTo(1);
  bank_.ReadCurrent();
  testing::WriteRecords(path_, {AccountRecord::Empty(), LiveAccount("SOMEONE ELSE")});
  bank_.record().SetTimeBalance(510);
  EXPECT_EQ(AccountEditBuffer(bank_).Save(), RecordWrite::kMoved);
  EXPECT_TRUE(system_.lines.empty());
}

}  // namespace
}  // namespace hord
