// The data bank's writes beside a door that holds records locked, moves accounts or fills free
// slots between the editor's read and its write.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bank/data_bank.h"
#include "platform/posix_io.h"
#include "platform/record_lock.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using testing::Account;
using testing::ReadBytes;
using testing::WriteRecords;

// A lock of the door's kind, held on an open file of its own as the door's emulator holds it.
class DoorLock {
 public:
  DoorLock(const std::string& path, int32_t first, int32_t count)
      : fd_(FileDescriptor::Open(path, O_RDWR)),
        lock_(fd_.get(), static_cast<off_t>(first) * AccountRecord::kSize,
              static_cast<off_t>(count) * AccountRecord::kSize, RecordLock::Kind::kExclusive) {}
  bool held() const { return lock_.held(); }

 private:
  FileDescriptor fd_;
  RecordLock lock_;
};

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
      {"save", [](DataBank& b) { return b.WriteCurrentIfUnmoved(); }, "EDITED"},
      {"plain write", [](DataBank& b) { return b.WriteCurrent(); }, "EDITED"},
      {"delete", [](DataBank& b) { return b.DeleteCurrent(); }, "*"},
  };
  for (const Case& c : cases) {
    Store({"A", "B", "C"});
    DataBank bank(name());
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
    DataBank bank(name());
    bank.GoTo(1);
    bank.ReadCurrent();
    bank.record().SetTimeBalance(77);
    Store({"A", "C", "B"});
    const testing::Bytes sorted = ReadBytes(path());
    EXPECT_EQ(deleting ? bank.DeleteCurrent() : bank.WriteCurrentIfUnmoved(), RecordWrite::kMoved)
        << deleting;
    EXPECT_EQ(ReadBytes(path()), sorted) << deleting;
  }
}

TEST_F(DataBankDoorTest, DeleteRemovesTheAccountFoundByName) {
  Store({"A", "B", "C"});
  DataBank bank(name());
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
    DataBank bank(name());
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

TEST_F(DataBankDoorTest, AddRefusesAnEndTheDoorHoldsLocked) {
  Store({"A", "B"});
  DataBank bank(name());
  ASSERT_FALSE(bank.FindByName("NEWCOMER"));
  const testing::Bytes before = ReadBytes(path());
  {
    DoorLock appending(path(), 2, 1);  // the door about to append its caller
    EXPECT_EQ(bank.AddAccount("NEWCOMER"), RecordWrite::kLocked);
    EXPECT_EQ(ReadBytes(path()), before);
  }
  EXPECT_EQ(bank.AddAccount("NEWCOMER"), RecordWrite::kWritten);
  EXPECT_EQ(NameOnDisk(2), "NEWCOMER");
}

}  // namespace
}  // namespace hord
