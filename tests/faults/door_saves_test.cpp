// The batch rebuild and the account editor's writes beside a live door of our own
// (hord_test_door) that rewrites the summary, bumps a caller's record and appends callers,
// with record locks, with flock and without locks. Every door write must be in the files
// afterwards; a tool that could not get its turn must have stopped with nothing changed. Each
// race runs long enough, and often enough, to meet the door many times.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bank/account_record.h"
#include "bank/data_bank.h"
#include "tests/support/real_files.h"
#include "tests/support/records.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using testing::Account;
using testing::ReadRecords;
using testing::ReadText;
using testing::StartProgram;
using testing::TempDir;
using testing::WriteRecords;
using testing::WriteText;

const char* const kLockKinds[] = {"--locks=record", "--locks=flock", "--locks=none"};

// The door on `file`, doing `command` with `pause_ms` between its steps.
testing::ChildProcess StartDoor(const char* locks, int pause_ms, const std::string& file,
                                std::vector<std::string> command) {
  command.insert(command.begin(), {locks, "--pause-ms=" + std::to_string(pause_ms), file});
  return StartProgram(TEST_DOOR_PATH, command);
}

std::string SummaryWithFirstTotal(long first) {
  std::string text = std::to_string(first) + "\r\n";
  for (int line = 2; line <= 12; ++line) text += "0\r\n";
  return text + "\r\n\r\n\r\n\r\n";
}

// Read as the door leaves it; caught between its emptying and its write, 0.
long FirstTotal(const std::string& path) {
  return std::strtol(ReadText(path).c_str(), nullptr, 10);
}

TEST(DoorSavesTest, RebuildKeepsEveryTotalTheDoorAdds) {
  constexpr int kDoorSteps = 150;
  constexpr long kStart = 1000;  // above the bank's balances, so the rebuild keeps the door's
  for (const char* locks : kLockKinds) {
    TempDir dir;
    WriteText(dir.File("HORD.CFG"),
              "HANDSHAKE\r\nHORD.DAT\r\nHORD.TBL\r\nHORDW\r\nHORDC\r\nHORDHLP\r\nY\r\nY\r\nY\r\n"
              "HORD.SUM\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    WriteRecords(dir.File("HORD.DAT"), {Account("A", 30, 500), Account("B", 0, 700)});
    WriteText(dir.File("HORD.SUM"), SummaryWithFirstTotal(kStart));
    testing::ChildProcess door =
        StartDoor(locks, 5, dir.File("HORD.SUM"), {"summary", std::to_string(kDoorSteps)});
    int rebuilds = 0;
    int stopped = 0;
    for (int run = 0; run < 400 && FirstTotal(dir.File("HORD.SUM")) < kStart + kDoorSteps; ++run) {
      testing::RunResult rebuild =
          testing::RunProgram(HORDSM_PATH, {"HORD.CFG", "/SUMARY"},
                              {.working_directory = dir.path(), .environment = {"RETRY_COUNT="}});
      ASSERT_TRUE(rebuild.exit_code == 0 || rebuild.exit_code == 1) << locks << rebuild.errors;
      if (rebuild.exit_code == 0) ++rebuilds;
      if (rebuild.exit_code == 1) {
        ++stopped;
        EXPECT_NE(rebuild.errors.find("it was left as"), std::string::npos)
            << locks << rebuild.errors;
      }
    }
    EXPECT_EQ(door.Wait().exit_code, 0) << locks;
    EXPECT_EQ(FirstTotal(dir.File("HORD.SUM")), kStart + kDoorSteps)
        << locks << ": " << rebuilds << " rebuilds, " << stopped << " stopped";
    EXPECT_GT(rebuilds, 1) << locks;
    // Once the door is gone, the rebuild's own totals are there beside the door's.
    testing::RunResult last = testing::RunProgram(HORDSM_PATH, {"HORD.CFG", "/SUMARY"},
                                                  {.working_directory = dir.path()});
    EXPECT_EQ(last.exit_code, 0) << last.errors;
    EXPECT_EQ(ReadText(dir.File("HORD.SUM")).substr(0, 16), "1150\r\n0\r\n30\r\n0\r\n");
  }
}

// The editor's save, as the editor makes it: the operator changes Last On of the account the
// door keeps rewriting.
RecordWrite SaveLastOn(DataBank& bank, const std::string& last_on) {
  bank.ReadCurrent();
  const DataBank::EditStart start = bank.StartEdit();
  bank.record().SetDateField(AccountRecord::Date::kLastOn, last_on);
  bank.SettleEditsSince(start);
  return bank.SaveMerged();
}

TEST(DoorSavesTest, EditorSavesKeepEveryBalanceTheDoorWrites) {
  constexpr int kDoorSteps = 300;
  // Without locks the door's own read and write of the record may take the sysop's field back;
  // its balance is what must survive.
  for (const char* locks : kLockKinds) {
    TempDir dir;
    const std::string path = dir.File("HORD.DAT");
    WriteRecords(path, {Account("A"), Account("CALLER"), Account("B")});
    DataBank bank(testing::RealFiles(), FileName::FromHost(path));
    bank.GoTo(1);
    testing::ChildProcess door =
        StartDoor(locks, 1, path, {"bump", "CALLER", std::to_string(kDoorSteps)});
    int saved = 0;
    std::string last_saved;
    for (int i = 0; i < 200 && ReadRecords<AccountRecord>(path).at(1).TimeBalance() < kDoorSteps;
         ++i) {
      const std::string last_on = std::to_string(260000 + i);
      const RecordWrite outcome = SaveLastOn(bank, last_on);
      ASSERT_NE(outcome, RecordWrite::kMoved) << locks;
      if (outcome == RecordWrite::kWritten) {
        ++saved;
        last_saved = last_on;
      }
    }
    EXPECT_EQ(door.Wait().exit_code, 0) << locks;
    const std::vector<AccountRecord> after = ReadRecords<AccountRecord>(path);
    EXPECT_EQ(after.at(1).TimeBalance(), kDoorSteps) << locks << " after " << saved << " saves";
    EXPECT_EQ(after.at(0), Account("A")) << locks;
    EXPECT_EQ(after.at(2), Account("B")) << locks;
    if (std::string(locks) != "--locks=none") {
      EXPECT_EQ(after.at(1).DateField(AccountRecord::Date::kLastOn), last_saved) << locks;
    }
    EXPECT_GT(saved, 0) << locks;  // the race met the door at least once
  }
}

TEST(DoorSavesTest, AddedAccountsNeverTakeACallerTheDoorAppends) {
  constexpr int kDoorSteps = 200;
  for (const char* locks : {"--locks=record", "--locks=flock"}) {
    TempDir dir;
    const std::string path = dir.File("HORD.DAT");
    WriteRecords(path, {Account("A"), Account("*"), Account("B")});
    DataBank bank(testing::RealFiles(), FileName::FromHost(path));
    testing::ChildProcess door =
        StartDoor(locks, 1, path, {"append", "CALLER", std::to_string(kDoorSteps)});
    int added = 0;
    for (int i = 0; i < 100; ++i) {
      const std::string name = "SYSOP " + std::to_string(i);
      ASSERT_FALSE(bank.FindByName(name));
      if (bank.AddAccount(name) == RecordWrite::kWritten) ++added;
    }
    EXPECT_EQ(door.Wait().exit_code, 0) << locks;
    std::vector<std::string> callers;
    int sysops = 0;
    for (const AccountRecord& record : ReadRecords<AccountRecord>(path)) {
      if (record.Name().starts_with("CALLER")) callers.push_back(record.Name());
      if (record.Name().starts_with("SYSOP")) ++sysops;
    }
    EXPECT_EQ(callers.size(), static_cast<size_t>(kDoorSteps)) << locks;
    EXPECT_EQ(sysops, added) << locks;
    EXPECT_GT(added, 50) << locks;
  }
}

TEST(DoorSavesTest, DeletesTakeOnlyTheAccountsReadWhileTheDoorAppends) {
  constexpr int kDoorSteps = 200;
  constexpr int kOwn = 60;
  for (const char* locks : {"--locks=record", "--locks=flock", "--locks=none"}) {
    TempDir dir;
    const std::string path = dir.File("HORD.DAT");
    std::vector<AccountRecord> own;
    for (int i = 0; i < kOwn; ++i) own.push_back(Account("OLD " + std::to_string(i)));
    WriteRecords(path, own);
    DataBank bank(testing::RealFiles(), FileName::FromHost(path));
    testing::ChildProcess door =
        StartDoor(locks, 1, path, {"append", "CALLER", std::to_string(kDoorSteps)});
    int deleted = 0;
    for (int i = 0; i < kOwn; i += 2) {
      ASSERT_TRUE(bank.FindByName("OLD " + std::to_string(i))) << locks;
      // A record the door holds at this moment is not written; the next try takes it.
      RecordWrite outcome = bank.DeleteCurrent();
      for (int tries = 0; outcome == RecordWrite::kLocked && tries < 1000; ++tries) {
        outcome = bank.DeleteCurrent();
      }
      ASSERT_EQ(outcome, RecordWrite::kWritten) << locks;
      ++deleted;
    }
    EXPECT_EQ(door.Wait().exit_code, 0) << locks;
    const std::vector<AccountRecord> after = ReadRecords<AccountRecord>(path);
    ASSERT_EQ(after.size(), static_cast<size_t>(kOwn + kDoorSteps)) << locks;
    for (int i = 0; i < kOwn; ++i) {
      EXPECT_EQ(after[i].Name(), i % 2 == 0 ? "*" : "OLD " + std::to_string(i)) << locks << i;
    }
    for (int i = kOwn; i < kOwn + kDoorSteps; ++i) {
      EXPECT_TRUE(after[i].Name().starts_with("CALLER")) << locks << " record " << i;
    }
    EXPECT_EQ(deleted, kOwn / 2) << locks;
  }
}

}  // namespace
}  // namespace hord
