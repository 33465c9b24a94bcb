// HordSort beside a live door of our own (tests/support/test_door.cpp) on a bank of 30,000
// accounts: the door rewrites a caller's record, appends callers, locks a record, takes flock or
// just keeps the bank open while a sort runs. Every door write is in the bank at the end of
// every run, or the run stopped with nothing changed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bank/account_record.h"
#include "tests/faults/shared_host.h"
#include "tests/support/real_files.h"
#include "tests/support/records.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::Entries;
using testing::ManyAccounts;
using testing::ReadBytes;
using testing::RecordsIn;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteBytes;

constexpr int kAccounts = 30'000;
constexpr int kDoorSteps = 40;

const Bytes& ThirtyThousandAccounts() {
  static const Bytes bytes = BytesOf(ManyAccounts(kAccounts));
  return bytes;
}

// The caller the door rewrites: an account that every sort keeps, far from either end.
std::string Caller() { return RecordsIn<AccountRecord>(ThirtyThousandAccounts())[12'345].Name(); }

std::map<std::string, int> NameCounts(const Bytes& bytes) {
  std::map<std::string, int> counts;
  for (const AccountRecord& r : RecordsIn<AccountRecord>(bytes)) ++counts[r.Name()];
  return counts;
}

int16_t TimeBalanceOf(const Bytes& bytes, const std::string& name) {
  for (const AccountRecord& r : RecordsIn<AccountRecord>(bytes)) {
    if (r.Name() == name) return r.TimeBalance();
  }
  return -1;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct DoorRace {
  const char* name;
  const char* locks;
  const char* command;  // "bump" or "append"
};

// Named in the test list by the case alone.
void PrintTo(const DoorRace& race, std::ostream* out) { *out << race.name; }

class SortBesideWritingDoorTest : public ::testing::TestWithParam<DoorRace> {};

// Each run starts the sort, then the door a little later each time, so that the door's writes
// fall into the read, the sort, the writing of the work file and the replacement in turn.
TEST_P(SortBesideWritingDoorTest, EveryDoorWriteIsKeptInEveryRun) {
  const DoorRace race = GetParam();
  const bool appends = std::string(race.command) == "append";
  constexpr int kRuns = 8;
  int sorted_runs = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    TempDir dir;
    const std::string bank = dir.File("HORD.DAT");
    WriteBytes(bank, ThirtyThousandAccounts());
    // Beside a door that rewrites a caller, /ZERO purges the one account with no balances
    // (record 1): however often the run sorts again, it goes to the purge record once.
    std::vector<std::string> arguments = {bank, "/SORTBUF:0", "/WAIT:30"};
    if (!appends) arguments.push_back("/ZERO");
    testing::ChildProcess sort = testing::StartProgram(HORDSORT_PATH, arguments);
    std::this_thread::sleep_for(std::chrono::milliseconds(run * 25));
    const std::string target = appends ? "NEW" : Caller();
    testing::RunResult door =
        RunProgram(TEST_DOOR_PATH, {std::string("--locks=") + race.locks, "--pause-ms=2", bank,
                                    race.command, target, std::to_string(kDoorSteps)});
    testing::RunResult sorted = sort.Wait();
    ASSERT_EQ(door.exit_code, 0) << door.errors;
    ASSERT_TRUE(sorted.exit_code == 0 || sorted.exit_code == 1) << sorted.errors;
    const Bytes result = ReadBytes(bank);
    if (sorted.exit_code == 0) {
      ++sorted_runs;
      if (appends) {
        EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"HORD.BAK", "HORD.DAT"}));
      } else {
        EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"HORD.BAK", "HORD.DAT", "HORD.PRG"}));
        const Bytes& original = ThirtyThousandAccounts();
        EXPECT_EQ(ReadBytes(dir.File("HORD.PRG")),
                  Bytes(original.begin(), original.begin() + AccountRecord::kSize));
      }
    } else {
      EXPECT_TRUE(Has(sorted.errors, "busy")) << sorted.errors;
      EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"HORD.DAT"}));
    }
    if (appends) {
      const std::map<std::string, int> names = NameCounts(result);
      for (int i = 1; i <= kDoorSteps; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "NEW%05d", i);
        auto found = names.find(name);
        ASSERT_TRUE(found != names.end() && found->second == 1) << name << sorted.output;
      }
    } else {
      EXPECT_EQ(TimeBalanceOf(result, target), kDoorSteps) << sorted.output;
    }
  }
  // A door this brief never keeps the bank for 30 seconds.
  EXPECT_EQ(sorted_runs, kRuns);
}

INSTANTIATE_TEST_SUITE_P(Doors, SortBesideWritingDoorTest,
                         ::testing::Values(DoorRace{"RewritesUnderRecordLocks", "record", "bump"},
                                           DoorRace{"RewritesUnderFlock", "flock", "bump"},
                                           DoorRace{"RewritesWithoutLocks", "none", "bump"},
                                           DoorRace{"AppendsUnderRecordLocks", "record", "append"},
                                           DoorRace{"AppendsUnderFlock", "flock", "append"},
                                           DoorRace{"AppendsWithoutLocks", "none", "append"}),
                         [](const ::testing::TestParamInfo<DoorRace>& info) {
                           return std::string(info.param.name);
                         });

// The door says "ready" once it holds the bank as it was asked to.
void HoldingStarts(testing::ChildProcess& door) {
  ASSERT_TRUE(door.ReadOutputUntil("ready\n")) << "the door did not take the bank";
}

struct DoorHold {
  const char* name;
  const char* locks;
  const char* told;  // what the run says keeps the bank
};

void PrintTo(const DoorHold& hold, std::ostream* out) { *out << hold.name; }

class SortBesideHoldingDoorTest : public ::testing::TestWithParam<DoorHold> {
 protected:
  SortBesideHoldingDoorTest() { WriteBytes(bank_, ThirtyThousandAccounts()); }

  // The door's arguments to hold the bank as the case says, until it is sent SIGTERM.
  std::vector<std::string> Hold() const {
    return {std::string("--locks=") + GetParam().locks, bank_, "hold", "0"};
  }

  std::string Told(pid_t door) const {
    std::string told = GetParam().told;
    const size_t pid = told.find("PID");
    if (pid != std::string::npos) told.replace(pid, 3, std::to_string(door));
    return told;
  }

  TempDir dir_;
  const std::string bank_ = dir_.File("HORD.DAT");
};

TEST_P(SortBesideHoldingDoorTest, StopsWithinItsWaitWithNothingChangedAndSaysWhy) {
  // Held until the sort has ended, however slow it is to start.
  testing::ChildProcess door = testing::StartProgram(TEST_DOOR_PATH, Hold());
  HoldingStarts(door);
  testing::RunResult sorted = RunProgram(HORDSORT_PATH, {bank_, "/SORTBUF:0", "/WAIT:1"});
  door.Signal(SIGTERM);
  EXPECT_EQ(sorted.exit_code, 1);
  EXPECT_TRUE(Has(sorted.output, "Waiting up to 1 second for " + bank_ + ": " + Told(door.pid())))
      << sorted.output;
  EXPECT_TRUE(Has(sorted.errors, "The door (or another program) kept " + bank_ +
                                     " busy for 1 second: " + Told(door.pid()) +
                                     ". Nothing was changed."))
      << sorted.errors;
  EXPECT_FALSE(Has(sorted.errors, "another run of HordSort"));
  EXPECT_EQ(ReadBytes(bank_), ThirtyThousandAccounts());
  EXPECT_EQ(Entries(dir_.path()), (std::set<std::string>{"HORD.DAT"}));
  EXPECT_EQ(door.Wait().exit_code, 0);
}

TEST_P(SortBesideHoldingDoorTest, NoWaitStopsAtOnce) {
  testing::ChildProcess door = testing::StartProgram(TEST_DOOR_PATH, Hold());
  HoldingStarts(door);
  testing::RunResult sorted = RunProgram(HORDSORT_PATH, {bank_, "/WAIT:0"});
  door.Signal(SIGTERM);
  EXPECT_EQ(sorted.exit_code, 1);
  EXPECT_TRUE(Has(sorted.errors, Told(door.pid()) + ". /WAIT:0 does not wait. Nothing was "
                                                    "changed."))
      << sorted.errors;
  EXPECT_EQ(ReadBytes(bank_), ThirtyThousandAccounts());
  EXPECT_EQ(Entries(dir_.path()), (std::set<std::string>{"HORD.DAT"}));
  EXPECT_EQ(door.Wait().exit_code, 0);
}

TEST_P(SortBesideHoldingDoorTest, SortsOnceTheDoorLetsGoWithinItsWait) {
  // The door lets go once the sort says it waits for it.
  testing::ChildProcess door = testing::StartProgram(TEST_DOOR_PATH, Hold());
  HoldingStarts(door);
  testing::ChildProcess sort =
      testing::StartProgram(HORDSORT_PATH, {bank_, "/SORTBUF:0", "/WAIT:120"});
  EXPECT_TRUE(sort.ReadOutputUntil("for " + bank_ + ": " + Told(door.pid())));
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Wait().exit_code, 0);
  testing::RunResult sorted = sort.Wait();
  EXPECT_EQ(sorted.exit_code, 0) << sorted.errors;
  EXPECT_EQ(ReadBytes(dir_.File("HORD.BAK")), ThirtyThousandAccounts());
  EXPECT_EQ(Entries(dir_.path()), (std::set<std::string>{"HORD.BAK", "HORD.DAT"}));
}

INSTANTIATE_TEST_SUITE_P(
    Doors, SortBesideHoldingDoorTest,
    ::testing::Values(DoorHold{"KeepsItOpen", "none", "it is open in process PID (hord_test_door)"},
                      DoorHold{"LocksARecord", "record",
                               "another program holds a lock on record #1 of it"},
                      DoorHold{"TakesFlock", "flock", "another program holds it locked (flock)"}),
    [](const ::testing::TestParamInfo<DoorHold>& info) { return std::string(info.param.name); });

// Node 2's folder links the bank: a replacement would leave node 2 on the old file for good.
TEST(SortBesideDoorTest, BankWithTwoNamesIsRefusedWithNothingChanged) {
  TempDir dir;
  const std::string bank = dir.File("HORD.DAT");
  const Bytes original = BytesOf(ManyAccounts(50));
  WriteBytes(bank, original);
  ASSERT_EQ(::link(bank.c_str(), dir.File("NODE2.DAT").c_str()), 0);
  testing::RunResult sorted = RunProgram(HORDSORT_PATH, {bank});
  EXPECT_EQ(sorted.exit_code, 1);
  EXPECT_TRUE(Has(sorted.errors, "Refused: " + bank + " has 2 names (hard links")) << sorted.errors;
  EXPECT_EQ(ReadBytes(bank), original);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"HORD.DAT", "NODE2.DAT"}));
}

// Without CAP_LEASE a bank of another user gives no lease: the run goes by the byte check and
// what /proc shows, and says that it could not tell.
class SortWithoutLeaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to sort a bank of another user";
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs setpriv (util-linux)";
    WriteBytes(bank_, BytesOf(ManyAccounts(3000)));
    testing::Own(bank_, testing::kNobody, testing::kNobodyGroup, 0660);
  }

  testing::RunResult SortWithoutLease(const std::vector<std::string>& switches) {
    std::vector<std::string> arguments = {"--bounding-set=-lease", HORDSORT_PATH, bank_};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    return RunProgram("/usr/bin/setpriv", arguments);
  }

  TempDir dir_;
  const std::string bank_ = dir_.File("HORD.DAT");
};

TEST_F(SortWithoutLeaseTest, SaysItCouldNotTellWhetherTheBankWasOpen) {
  testing::RunResult sorted = SortWithoutLease({"/SORTBUF:0"});
  EXPECT_EQ(sorted.exit_code, 0) << sorted.errors;
  EXPECT_TRUE(Has(sorted.output, "Could not tell whether another program had " + bank_ + " open"))
      << sorted.output;
  EXPECT_EQ(Entries(dir_.path()), (std::set<std::string>{"HORD.BAK", "HORD.DAT"}));
  EXPECT_EQ(testing::OwnerOf(bank_).uid, testing::kNobody);
}

TEST_F(SortWithoutLeaseTest, StillWaitsForADoorThatProcShowsWithTheBankOpen) {
  const Bytes original = ReadBytes(bank_);
  testing::ChildProcess door =
      testing::StartProgram(TEST_DOOR_PATH, {"--locks=none", bank_, "hold", "0"});
  HoldingStarts(door);
  testing::RunResult sorted = SortWithoutLease({"/WAIT:1"});
  door.Signal(SIGTERM);
  EXPECT_EQ(sorted.exit_code, 1);
  EXPECT_TRUE(Has(sorted.errors, "it is open in process " + std::to_string(door.pid())))
      << sorted.errors;
  EXPECT_EQ(ReadBytes(bank_), original);
}

}  // namespace
}  // namespace hord
