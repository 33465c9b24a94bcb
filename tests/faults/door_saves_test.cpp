// The batch rebuild and the account editor's writes beside a live door of our own
// (hord_test_door) that rewrites the summary, bumps a caller's record and appends callers,
// with record locks, with flock and without locks. Every door write must be in the files
// afterwards; a tool that could not get its turn must have stopped with nothing changed. Each
// race runs long enough, and often enough, to meet the door many times.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bank/account_edit_buffer.h"
#include "bank/account_record.h"
#include "bank/data_bank.h"
#include "dos/dos_files.h"
#include "maint/conversion/record_conversion.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "tests/maint/conversion/foreign_accounts.h"
#include "tests/support/real_files.h"
#include "tests/support/records.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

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

// The door's first total climbs from `start` to `start` + `steps`; rebuilds run until the door
// ends. The number of rebuilds that saved while the door was between its first and its last
// step, which is what makes the race mean something.
int RebuildBesideTheDoor(const TempDir& dir, const char* locks, long start, int steps) {
  testing::ChildProcess door =
      StartDoor(locks, 5, dir.File("HORD.SUM"), {"summary", std::to_string(steps)});
  int met = 0;
  int stopped = 0;
  for (int run = 0; run < 400; ++run) {
    const long before = FirstTotal(dir.File("HORD.SUM"));
    if (before >= start + steps) break;  // the door is done
    testing::RunResult rebuild =
        testing::RunProgram(HORDSM_PATH, {"HORD.CFG", "/SUMARY"},
                            {.working_directory = dir.path(), .environment = {"RETRY_COUNT="}});
    EXPECT_TRUE(rebuild.exit_code == 0 || rebuild.exit_code == 1) << locks << rebuild.errors;
    if (rebuild.exit_code == 0 && before > start) ++met;
    if (rebuild.exit_code == 1) {
      ++stopped;
      EXPECT_NE(rebuild.errors.find("it was left as"), std::string::npos)
          << locks << rebuild.errors;
    }
  }
  EXPECT_EQ(door.Wait().exit_code, 0) << locks;
  EXPECT_EQ(FirstTotal(dir.File("HORD.SUM")), start + steps)
      << locks << ": " << met << " rebuilds met the door, " << stopped << " stopped";
  return met;
}

TEST(DoorSavesTest, RebuildKeepsEveryTotalTheDoorAdds) {
  constexpr int kDoorSteps = 150;
  constexpr long kStart = 1000;  // above the bank's balances, so the rebuild keeps the door's
  // A loaded machine may start the rebuilds so slowly that a door goes by unmet: then the door
  // comes again, until rebuilds have saved in the middle of its run.
  constexpr int kMostDoors = 8;
  for (const char* locks : kLockKinds) {
    TempDir dir;
    WriteText(dir.File("HORD.CFG"),
              "HANDSHAKE\r\nHORD.DAT\r\nHORD.TBL\r\nHORDW\r\nHORDC\r\nHORDHLP\r\nY\r\nY\r\nY\r\n"
              "HORD.SUM\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    WriteRecords(dir.File("HORD.DAT"), {Account("A", 30, 500), Account("B", 0, 700)});
    WriteText(dir.File("HORD.SUM"), SummaryWithFirstTotal(kStart));
    long total = kStart;
    int met = 0;
    for (int doors = 0; doors < kMostDoors && met < 2 && !HasFailure(); ++doors) {
      met += RebuildBesideTheDoor(dir, locks, total, kDoorSteps);
      total += kDoorSteps;
    }
    EXPECT_GE(met, 2) << locks << ": rebuilds never saved while the door ran";
    // Once the door is gone, the rebuild's own totals are there beside the door's.
    testing::RunResult last = testing::RunProgram(HORDSM_PATH, {"HORD.CFG", "/SUMARY"},
                                                  {.working_directory = dir.path()});
    EXPECT_EQ(last.exit_code, 0) << last.errors;
    EXPECT_EQ(ReadText(dir.File("HORD.SUM")).substr(0, 16),
              std::to_string(total) + "\r\n0\r\n30\r\n0\r\n");
  }
}

// The editor's save, as the editor makes it: the operator changes Last On of the account the
// door keeps rewriting.
RecordWrite SaveLastOn(DataBank& bank, const std::string& last_on) {
  bank.ReadCurrent();
  AccountEditBuffer edit(bank);
  bank.record().SetDateField(AccountRecord::Date::kLastOn, last_on);
  edit.Settle();
  return edit.Save();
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
    int met = 0;  // saves made between the door's first write and its last
    std::string last_saved;
    // Saves go on until the door is done; a save that lost its write would keep them going
    // until the door's end is long past.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; std::chrono::steady_clock::now() < give_up; ++i) {
      const int16_t before = ReadRecords<AccountRecord>(path).at(1).TimeBalance();
      if (before >= kDoorSteps) break;
      const std::string last_on = std::to_string(260000 + i % 10000);
      const RecordWrite outcome = SaveLastOn(bank, last_on);
      ASSERT_NE(outcome, RecordWrite::kMoved) << locks;
      if (outcome == RecordWrite::kWritten) {
        ++saved;
        if (before > 0) ++met;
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
    EXPECT_GT(met, 0) << locks << ": no save met the door, of " << saved;
  }
}

// The callers the door has appended so far.
std::vector<std::string> Callers(const std::string& path) {
  std::vector<std::string> callers;
  for (const AccountRecord& record : ReadRecords<AccountRecord>(path)) {
    if (record.Name().starts_with("CALLER")) callers.push_back(record.Name());
  }
  return callers;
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
    // Adds go on until every caller of the door is in; one the door's hold of the end refused
    // is tried again under the next name.
    int added = 0;
    int met = 0;  // adds made between the door's first caller and its last
    for (int i = 0; i < 100'000; ++i) {
      const size_t callers = Callers(path).size();
      if (callers >= static_cast<size_t>(kDoorSteps)) break;
      const std::string name = "SYSOP " + std::to_string(i);
      ASSERT_FALSE(bank.FindByName(name));
      if (bank.AddAccount(name) == RecordWrite::kWritten) {
        ++added;
        if (callers > 0) ++met;
      }
    }
    EXPECT_EQ(door.Wait().exit_code, 0) << locks;
    int sysops = 0;
    for (const AccountRecord& record : ReadRecords<AccountRecord>(path)) {
      if (record.Name().starts_with("SYSOP")) ++sysops;
    }
    EXPECT_EQ(Callers(path).size(), static_cast<size_t>(kDoorSteps)) << locks;
    EXPECT_EQ(sysops, added) << locks;
    EXPECT_GT(met, 0) << locks << ": no add met the door, of " << added;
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
    // The deletes start once the door has begun to append, so that they meet it.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Callers(path).empty() && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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

class Uncounted : public ConversionProgress {
  void Started() override {}
  void Count(int32_t) override {}
};

// An import of more records than the bank holds, beside a door that appends callers: every
// caller stays, every imported account is there once, and the imported ones past the old end
// go behind the callers appended before them.
TEST(DoorSavesTest, AnImportKeepsEveryCallerTheDoorAppends) {
  constexpr int kDoorSteps = 200;
  constexpr int kImported = 1500;
  std::vector<VaultexRecord> old;
  for (int i = 1; i <= kImported; ++i)
    old.push_back(testing::Vaultex("NEW " + std::to_string(i), 1));
  for (const char* locks : {"--locks=record", "--locks=flock"}) {
    // A loaded machine may let the import run before or after the door: then it meets it again.
    bool met = false;
    for (int round = 0; round < 5 && !met && !::testing::Test::HasFailure(); ++round) {
      TempDir dir;
      const std::string path = dir.File("HORD.DAT");
      WriteRecords(path, {Account("ZERO"), Account("ONE")});
      WriteRecords(dir.File("OLD.DAT"), old);
      testing::ChildProcess door =
          StartDoor(locks, 1, path, {"append", "CALLER", std::to_string(kDoorSteps)});
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (Callers(path).empty() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      SystemClock clock;
      testing::CapturingSink lines;
      testing::CapturingSink errors;
      Host host(clock, lines, errors, testing::RealFiles());
      DosFiles files(host);
      Uncounted progress;
      const ConversionResult result =
          ConvertRecords(files, ConversionKind::kImportVaultex, FileName::FromHost(path),
                         FileName::FromHost(dir.File("OLD.DAT")), progress);
      EXPECT_EQ(result.converted, kImported) << locks;
      EXPECT_EQ(door.Wait().exit_code, 0) << locks;
      // The callers already in when the import began are records it replaces, as it replaces
      // every record it finds; every caller appended after that stays: the callers left are
      // the last ones the door appended, none missing among them.
      const std::vector<AccountRecord> after = ReadRecords<AccountRecord>(path);
      const std::vector<std::string> callers = Callers(path);
      ASSERT_FALSE(callers.empty()) << locks;
      const int first_kept = kDoorSteps - static_cast<int>(callers.size()) + 1;
      for (size_t i = 0; i < callers.size(); ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "CALLER%05d", first_kept + static_cast<int>(i));
        EXPECT_EQ(callers[i], name) << locks;
      }
      ASSERT_EQ(after.size(), 1 + kImported + callers.size()) << locks;
      // The imported accounts in order (NEW 1 replaced record 1), the callers among them.
      int next = 1;
      size_t first_appended = 0;
      size_t last_appended = 0;
      for (size_t i = 1; i < after.size(); ++i) {
        if (after[i].Name().starts_with("CALLER")) continue;
        EXPECT_EQ(after[i].Name(), "NEW " + std::to_string(next++)) << locks << " record " << i;
        if (i < 2) continue;
        if (first_appended == 0) first_appended = i;
        last_appended = i;
      }
      EXPECT_EQ(next, kImported + 1) << locks;
      // Met: the door appended a caller between two of the import's appends.
      for (size_t i = first_appended; i < last_appended; ++i) {
        if (after[i].Name().starts_with("CALLER")) met = true;
      }
    }
    EXPECT_TRUE(met) << locks << ": the import never met the door";
  }
}

}  // namespace
}  // namespace hord
