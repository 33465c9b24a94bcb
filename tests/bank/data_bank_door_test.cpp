// The data bank's writes beside a door that holds records locked, moves accounts or fills free
// slots between the editor's read and its write.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bank/account_edit_buffer.h"
#include "bank/data_bank.h"
#include "platform/files/rewrite_lock.h"
#include "tests/support/door_lock.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

RealFileSystem& files = testing::RealFiles();

using testing::Account;
using testing::DoorLock;
using testing::ReadBytes;
using testing::WriteRecords;

class DataBankDoorTest : public ::testing::Test {
 protected:
  std::string path() const { return dir_.File("HORD.DAT"); }
  FileName name() const { return FileName::FromHost(path()); }
  void Store(const std::vector<std::string>& names) {
    std::vector<AccountRecord> records;
    for (const std::string& n : names) records.push_back(Account(n));
    WriteRecords(path(), records);
  }
  std::string NameOnDisk(int index) {
    return testing::ReadRecords<AccountRecord>(path()).at(index).Name();
  }

  testing::TempDir dir_;
};

TEST_F(DataBankDoorTest, ARecordTheDoorHoldsLockedIsNotWritten) {
  // Each write of one record, tried while the door holds that record and once it has let go.
  struct Case {
    const char* what;
    RecordWrite (*write)(DataBank&);
    std::string written_name;
  } cases[] = {
      {"save", [](DataBank& b) { return AccountEditBuffer(b).Save(); }, "EDITED"},
      {"plain write", [](DataBank& b) { return b.WriteCurrent(); }, "EDITED"},
      {"delete", [](DataBank& b) { return b.DeleteCurrent(); }, "*"},
  };
  for (const Case& c : cases) {
    Store({"A", "B", "C"});
    DataBank bank(files, name());
    bank.GoTo(1);
    bank.ReadCurrent();
    bank.SetName("EDITED");
    const testing::Bytes before = ReadBytes(path());
    {
      DoorLock door(path(), 1, 1);
      ASSERT_TRUE(door.held());
      EXPECT_EQ(c.write(bank), RecordWrite::kLocked) << c.what;
      EXPECT_EQ(ReadBytes(path()), before) << c.what;
      EXPECT_EQ(bank.ReadName(), "EDITED") << c.what << ": the edits stay in the buffer";
    }
    {
      testing::DoorFlock door(path());  // a door that locks the whole file
      ASSERT_TRUE(door.held());
      EXPECT_EQ(c.write(bank), RecordWrite::kLocked) << c.what;
      EXPECT_EQ(ReadBytes(path()), before) << c.what;
    }
    {
      DoorLock neighbours(path(), 0, 1);  // the door's lock on another record is no bar
      DoorLock after(path(), 2, 1);
      EXPECT_EQ(c.write(bank), RecordWrite::kWritten) << c.what;
    }
    EXPECT_EQ(NameOnDisk(1), c.written_name) << c.what;
    EXPECT_EQ(NameOnDisk(0), "A");
    EXPECT_EQ(NameOnDisk(2), "C");
  }
}

TEST_F(DataBankDoorTest, SaveAndDeleteLeaveAnotherAccountAlone) {
  // A sort between the read and the write put another account at the index.
  for (bool deleting : {false, true}) {
    Store({"A", "B", "C"});
    DataBank bank(files, name());
    bank.GoTo(1);
    bank.ReadCurrent();
    bank.record().SetTimeBalance(77);
    Store({"A", "C", "B"});
    const testing::Bytes sorted = ReadBytes(path());
    EXPECT_EQ(deleting ? bank.DeleteCurrent() : AccountEditBuffer(bank).Save(), RecordWrite::kMoved)
        << deleting;
    EXPECT_EQ(ReadBytes(path()), sorted) << deleting;
  }
}

TEST_F(DataBankDoorTest, DeleteRemovesTheAccountFoundByName) {
  Store({"A", "B", "C"});
  DataBank bank(files, name());
  ASSERT_TRUE(bank.FindByName("C"));
  EXPECT_EQ(bank.DeleteCurrent(), RecordWrite::kWritten);
  EXPECT_EQ(NameOnDisk(2), "*");
}

TEST_F(DataBankDoorTest, AddTakesOnlyASlotStillFreeWhenWritten) {
  // The search met the free slot at 2; then, while the sysop was asked, the door...
  struct Case {
    const char* what;
    std::vector<std::string> now;  // ...left the bank like this,
    int locked_slot;               // ...holding this record locked (-1: none).
    int expected_index;
  } cases[] = {
      {"nothing changed", {"A", "B", "*", "C", "*"}, -1, 2},
      {"a caller in the slot: the next free one", {"A", "B", "NEW CALLER", "C", "*"}, -1, 4},
      {"no free slot left: the end", {"A", "B", "NEW CALLER", "C"}, -1, 4},
      {"callers appended: the new end", {"A", "B", "NEW CALLER", "C", "D", "E"}, -1, 6},
      {"the slot held locked", {"A", "B", "*", "C", "*"}, 2, 4},
  };
  for (const Case& c : cases) {
    Store({"A", "B", "*", "C"});
    DataBank bank(files, name());
    ASSERT_FALSE(bank.FindByName("NEWCOMER"));
    ASSERT_EQ(bank.first_free_slot(), 2);
    Store(c.now);
    std::optional<DoorLock> door;
    if (c.locked_slot >= 0) door.emplace(path(), c.locked_slot, 1);
    EXPECT_EQ(bank.AddAccount("NEWCOMER"), RecordWrite::kWritten) << c.what;
    EXPECT_EQ(bank.CurrentIndex(), c.expected_index) << c.what;
    std::vector<AccountRecord> after = testing::ReadRecords<AccountRecord>(path());
    ASSERT_GT(after.size(), static_cast<size_t>(c.expected_index)) << c.what;
    for (size_t i = 0; i < after.size(); ++i) {
      const std::string expected =
          static_cast<int>(i) == c.expected_index ? "NEWCOMER" : c.now.at(i);
      EXPECT_EQ(after[i].Name(), expected) << c.what << ", record " << i;
    }
    EXPECT_EQ(bank.LastIndex(), static_cast<int32_t>(after.size()) - 1) << c.what;
  }
}

TEST_F(DataBankDoorTest, AddRefusesAnEndOrFileTheDoorHoldsLocked) {
  Store({"A", "B"});
  DataBank bank(files, name());
  ASSERT_FALSE(bank.FindByName("NEWCOMER"));
  const testing::Bytes before = ReadBytes(path());
  {
    DoorLock appending(path(), 2, 1);  // the door about to append its caller
    EXPECT_EQ(bank.AddAccount("NEWCOMER"), RecordWrite::kLocked);
    EXPECT_EQ(ReadBytes(path()), before);
  }
  {
    testing::DoorFlock appending(path());
    EXPECT_EQ(bank.AddAccount("NEWCOMER"), RecordWrite::kLocked);
    EXPECT_EQ(ReadBytes(path()), before);
  }
  EXPECT_EQ(bank.AddAccount("NEWCOMER"), RecordWrite::kWritten);
  EXPECT_EQ(NameOnDisk(2), "NEWCOMER");
}

// HordSort holds its own-run lock far past the end for the whole of its run, and the door's
// locks only while it reads and replaces: between those an add goes in.
TEST_F(DataBankDoorTest, AddIsNotKeptOutByASortsHoldOnTheBank) {
  Store({"A", "B"});
  RewriteLock sort(files, path());
  ASSERT_TRUE(sort.locked());
  DataBank bank(files, name());
  ASSERT_FALSE(bank.FindByName("NEWCOMER"));
  EXPECT_EQ(bank.AddAccount("NEWCOMER"), RecordWrite::kWritten);
  EXPECT_EQ(NameOnDisk(2), "NEWCOMER");
}

// The sysop's edit and the door's write of one account between the editor's read and its save.
struct MergeCase {
  const char* what;
  void (*sysop)(AccountRecord&);
  void (*door)(AccountRecord&);
  std::vector<AccountField> conflicts;
  void (*expected)(AccountRecord&);  // applied to the stored account; none when in conflict
};

AccountRecord Stored() {
  AccountRecord a = Account("CALLER", 10, 500);
  a.SetPassword("secret");  // as a door may store it: the save's upper-casing is no edit
  a.bytes()[103] = 0x41;    // a reserved byte the door uses
  return a;
}

TEST_F(DataBankDoorTest, SaveMergesTheSysopsFieldsWithTheDoors) {
  using F = AccountField;
  const MergeCase cases[] = {
      {"different fields",
       [](AccountRecord& r) { r.SetDateField(AccountRecord::Date::kLastOn, "261224"); },
       [](AccountRecord& r) {
         r.SetTimeBalance(55);
         r.SetPassword("other");
         r.bytes()[103] = 0x42;
       },
       {},
       [](AccountRecord& r) {
         r.SetDateField(AccountRecord::Date::kLastOn, "261224");
         r.SetTimeBalance(55);
         r.SetPassword("other");
         r.bytes()[103] = 0x42;
       }},
      {"the door wrote nothing: the tidying is saved",
       [](AccountRecord& r) { r.SetByteBalance(600); },
       [](AccountRecord&) {},
       {},
       [](AccountRecord& r) {
         r.SetByteBalance(600);
         r.SetPassword("SECRET");
       }},
      {"the same field to the same value",
       [](AccountRecord& r) { r.SetTimeBalance(20); },
       [](AccountRecord& r) { r.SetTimeBalance(20); },
       {},
       [](AccountRecord& r) {
         r.SetTimeBalance(20);
         r.SetPassword("SECRET");
       }},
      {"the same fields to other values",
       [](AccountRecord& r) {
         r.SetTimeBalance(20);
         r.SetByteBalance(600);
         r.SetTimeCharges(3);
       },
       [](AccountRecord& r) {
         r.SetTimeBalance(30);
         r.SetByteBalance(700);
       },
       {F::kTimeBalance, F::kByteBalance},
       nullptr},
  };
  for (const MergeCase& c : cases) {
    WriteRecords(path(), {Account("A"), Stored()});
    DataBank bank(files, name());
    bank.GoTo(1);
    bank.ReadCurrent();
    AccountEditBuffer edit(bank);
    c.sysop(bank.record());
    edit.Settle();
    AccountRecord by_door = Stored();
    c.door(by_door);
    WriteRecords(path(), {Account("A"), by_door});

    const RecordWrite outcome = edit.Save();

    if (c.expected == nullptr) {
      EXPECT_EQ(outcome, RecordWrite::kConflict) << c.what;
      EXPECT_EQ(edit.conflicts(), c.conflicts) << c.what;
      EXPECT_EQ(edit.door_record(), by_door) << c.what;
      EXPECT_EQ(testing::ReadRecords<AccountRecord>(path()).at(1), by_door) << c.what;
      continue;
    }
    EXPECT_EQ(outcome, RecordWrite::kWritten) << c.what;
    AccountRecord expected = Stored();
    c.expected(expected);
    EXPECT_EQ(testing::ReadRecords<AccountRecord>(path()).at(1), expected) << c.what;
    EXPECT_FALSE(bank.IsChanged()) << c.what << ": what was written counts as read";
  }
}

// A door that takes no lock and writes the caller's balance at the last moment: just before
// each write of ours reaches the file, after our read under the lock.
class DoorWritingFirst : public FileSystemWrapper {
 public:
  DoorWritingFirst(FileSystem& target, std::string path) : FileSystemWrapper(target), path_(path) {}
  FileResult WriteAt(int fd, const void* data, size_t size, off_t offset) override {
    std::vector<AccountRecord> records = testing::ReadRecords<AccountRecord>(path_);
    records.at(1).SetTimeBalance(static_cast<int16_t>(records.at(1).TimeBalance() + 1));
    WriteRecords(path_, records);
    return FileSystemWrapper::WriteAt(fd, data, size, offset);
  }

 private:
  std::string path_;
};

TEST_F(DataBankDoorTest, ASaveWritesOnlyWhatItChangesSoAnUnlockedDoorsBalanceStays) {
  Store({"A", "CALLER", "B"});
  DoorWritingFirst door(files, path());
  DataBank bank(door, name());
  bank.GoTo(1);
  bank.ReadCurrent();
  AccountEditBuffer edit(bank);
  bank.record().SetDateField(AccountRecord::Date::kLastOn, "261225");
  edit.Settle();
  ASSERT_EQ(edit.Save(), RecordWrite::kWritten);
  const AccountRecord after = testing::ReadRecords<AccountRecord>(path()).at(1);
  EXPECT_EQ(after.TimeBalance(), 1);
  EXPECT_EQ(after.DateField(AccountRecord::Date::kLastOn), "261225");
}

TEST_F(DataBankDoorTest, AnsweredConflictsMergeAgainstTheDoorsRecord) {
  for (bool keep_own : {true, false}) {
    WriteRecords(path(), {Stored()});
    DataBank bank(files, name());
    bank.ReadCurrent();
    AccountEditBuffer edit(bank);
    bank.record().SetTimeBalance(20);
    bank.frac_time_value() = *Real6FromDouble(0.25);
    edit.Settle();
    AccountRecord by_door = Stored();
    by_door.SetTimeBalance(30);
    by_door.SetBytesUsed(9);
    WriteRecords(path(), {by_door});
    ASSERT_EQ(edit.Save(), RecordWrite::kConflict);

    edit.ResolveConflicts({keep_own});

    // The door's other field shows at once; the answered one as chosen; the unasked edit stays.
    EXPECT_EQ(bank.record().BytesUsed(), 9) << keep_own;
    EXPECT_EQ(bank.record().TimeBalance(), keep_own ? 20 : 30) << keep_own;
    EXPECT_EQ(RealToText(bank.frac_time_value(), 6, 3), " 0.250") << keep_own;
    EXPECT_TRUE(bank.IsChanged()) << keep_own;
    // The door writes once more, another field: merged again, without a question.
    by_door.SetTimeUsed(4);
    WriteRecords(path(), {by_door});
    bank.SettleEdits();
    ASSERT_EQ(edit.Save(), RecordWrite::kWritten) << keep_own;
    AccountRecord expected = by_door;
    expected.SetTimeBalance(keep_own ? 20 : 30);
    expected.SetPassword("SECRET");
    PackedReal packed;
    PackReal(*Real6FromDouble(0.25), packed);
    expected.SetFracTimeCharge(packed);
    EXPECT_EQ(testing::ReadRecords<AccountRecord>(path()).at(0), expected) << keep_own;
  }
}

}  // namespace
}  // namespace hord
