// HordSort on a host shared with other users and other runs: a second run on a data bank
// that one is rewriting, names of its work file taken by another user, and a data bank whose
// group the user running it cannot keep. Each test checks the bytes and owners on disk.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <optional>
#include <set>

#include "bank/account_record.h"
#include "platform/clock.h"
#include "platform/files/real_file_system.h"
#include "platform/files/rewrite_lock.h"
#include "platform/host.h"
#include "platform/refusal.h"
#include "sort/sort_command.h"
#include "sort/work_file.h"
#include "tests/faults/shared_host.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/records.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace hord {
namespace {

RealFileSystem files;  // this host's: it holds no state

using testing::BytesOf;
using testing::Entries;
using testing::ManyAccounts;
using testing::OwnerOf;
using testing::PathExists;
using testing::ReadBytes;
using testing::ReadText;
using testing::RunProgram;
using testing::RunUnprivileged;
using testing::TempDir;
using testing::WriteBytes;
using testing::WriteText;

TEST(ConcurrentSortsTest, SecondRunOnABankBeingSortedIsRefusedAndTheFirstFinishes) {
  TempDir dir;
  const std::string bank = dir.File("HORD.DAT");
  const std::string work = dir.File("HORD.$$$");
  constexpr int kAccounts = 32000;
  const std::vector<uint8_t> original = BytesOf(ManyAccounts(kAccounts));
  WriteBytes(bank, original);

  // The first run holds the data bank from its start; stopped once its work file is there, it
  // stays in the middle of its rewrite for as long as the second run takes. One that got past
  // its work file before it could be stopped is let finish, and the bank put back for another.
  std::optional<testing::ChildProcess> first;
  testing::Owner work_before;
  for (int attempt = 0; attempt < 20 && work_before.inode == 0; ++attempt) {
    WriteBytes(bank, original);
    ::unlink(dir.File("HORD.BAK").c_str());
    first.emplace(testing::StartProgram(HORDSORT_PATH, {bank, "/SORTBUF:0"}));
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!PathExists(work) && std::chrono::steady_clock::now() < give_up) ::usleep(50);
    ::kill(first->pid(), SIGSTOP);
    work_before = OwnerOf(work);
    if (work_before.inode == 0) {
      ::kill(first->pid(), SIGCONT);
      ASSERT_EQ(first->Wait().exit_code, 0);
    }
  }
  ASSERT_NE(work_before.inode, 0u) << "the first run was never held in its rewrite";

  testing::RunResult second = RunProgram(HORDSORT_PATH, {bank, "/SORTBUF:0"});
  EXPECT_EQ(second.exit_code, 1);
  EXPECT_NE(second.errors.find("is being sorted by another run of HordSort"), std::string::npos)
      << second.errors;
  EXPECT_EQ(ReadBytes(bank), original);
  // The first run's work file is not erased; from its creation on it is private or has the
  // data bank's bits, never more.
  EXPECT_EQ(OwnerOf(work).inode, work_before.inode);
  EXPECT_TRUE(work_before.mode == 0600 || work_before.mode == OwnerOf(bank).mode)
      << std::oct << work_before.mode;
  EXPECT_FALSE(PathExists(dir.File("HORD.BAK")));

  ::kill(first->pid(), SIGCONT);
  EXPECT_EQ(first->Wait().exit_code, 0);
  EXPECT_EQ(ReadBytes(dir.File("HORD.BAK")), original);
  const std::vector<uint8_t> sorted = ReadBytes(bank);
  const size_t survivors = kAccounts - (kAccounts + 3) / 7;  // every seventh one is deleted
  EXPECT_EQ(sorted.size(), survivors * AccountRecord::kSize);
  const std::vector<std::string> names = testing::NamesIn(sorted);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), survivors);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"HORD.BAK", "HORD.DAT"}));
}

// The lock another run holds is all it takes: even a work file left by an ended run stays
// until the bank is free again, and no lock file is ever made.
TEST(ConcurrentSortsTest, RunOnALockedBankTouchesNothing) {
  TempDir dir;
  const std::string bank = dir.File("HORD.DAT");
  const std::vector<uint8_t> original = BytesOf(ManyAccounts(50));
  WriteBytes(bank, original);
  WriteText(dir.File("HORD.$$$"), "left by a killed run");
  {
    RewriteLock held(files, bank);
    ASSERT_TRUE(held.locked());
    EXPECT_EQ(RunProgram(HORDSORT_PATH, {bank}).exit_code, 1);
    EXPECT_EQ(ReadBytes(bank), original);
    EXPECT_EQ(ReadText(dir.File("HORD.$$$")), "left by a killed run");
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"HORD.$$$", "HORD.DAT"}));
  }
  EXPECT_EQ(RunProgram(HORDSORT_PATH, {bank}).exit_code, 0);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"HORD.BAK", "HORD.DAT"}));
}

// In a sticky shared folder another user takes the work file's name just after the stale one
// was erased: with a file of their own (and a descriptor into it), or a link to a file only
// root may read. Root's run writes through neither and changes nothing.
TEST(ConcurrentSortsTest, WorkFileNameTakenByAnotherUserIsNeverWrittenThrough) {
  SKIP_UNLESS_ROOT();
  TempDir dir;
  ::chmod(dir.path().c_str(), 01777);
  const std::string bank = dir.File("HORD.DAT");
  const std::string work = dir.File("HORD.$$$");
  const std::string secret = dir.File("SECRET");
  const std::vector<uint8_t> original = BytesOf(ManyAccounts(30));
  WriteBytes(bank, original);
  ::chmod(bank.c_str(), 0600);
  WriteText(secret, "root only");
  ::chmod(secret.c_str(), 0600);
  struct Case {
    const char* what;
    bool is_file;
    std::function<int()> plant;
  } cases[] = {
      {"a file of theirs", true,
       [&] { return ::open(work.c_str(), O_CREAT | O_EXCL | O_RDWR, 0666) >= 0 ? 0 : 1; }},
      {"a link to a root-only file", false,
       [&] { return ::symlink(secret.c_str(), work.c_str()); }},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(RunUnprivileged(c.plant), 0) << c.what;
    const testing::Owner planted = OwnerOf(work);
    EXPECT_THROW(WorkFile(files, work, bank), Refusal) << c.what;
    EXPECT_EQ(OwnerOf(work), planted) << c.what;
    EXPECT_EQ(planted.uid, testing::kNobody) << c.what;
    EXPECT_EQ(ReadText(secret), "root only") << c.what;
    EXPECT_EQ(ReadBytes(bank), original) << c.what;
    if (c.is_file) {
      EXPECT_EQ(ReadText(work), "") << c.what;  // no password reached it
    }
    ::unlink(work.c_str());
  }
}

// The sorted bank would take the user's own group: the door would lose its access, or a wider
// group gain the passwords. The run is refused before any record is written.
TEST(ConcurrentSortsTest, SortByAUserOutsideTheBanksGroupIsRefused) {
  SKIP_UNLESS_ROOT();
  TempDir dir;
  testing::OpenToEveryone(dir.path());
  if (std::string closed = testing::ClosedToOthers(dir.path()); !closed.empty()) {
    GTEST_SKIP() << "nobody cannot reach the test's folder: " << closed;
  }
  const testing::ProgramForOthers sort(HORDSORT_PATH);
  if (sort.path().empty()) GTEST_SKIP() << "nobody cannot run HordSort: " << sort.why_not();
  const std::string bank = dir.File("HORD.DAT");
  const std::vector<uint8_t> original = BytesOf(ManyAccounts(40));
  WriteBytes(bank, original);
  testing::Own(bank, testing::kNobody, testing::kForeignGroup, 0660);
  const testing::Owner before = OwnerOf(bank);

  testing::RunResult run = RunProgram(sort.path(), {bank, "/SORTBUF:0"}, {.unprivileged = true});
  EXPECT_EQ(run.exit_code, 1);
  const std::string& said = run.errors;
  EXPECT_NE(said.find("could not keep the group group 4242"), std::string::npos) << said;
  EXPECT_NE(said.find("Run it as nobody or as root"), std::string::npos) << said;
  EXPECT_EQ(ReadBytes(bank), original);
  EXPECT_EQ(OwnerOf(bank), before);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"HORD.DAT"}));
}

// A second HordSort started at each file call of a first, on the same bank: one of them is
// refused or sorts after the other, and never erases the other's files. After both, the bank is
// sorted, the backup is the bank before the last replacement, and the purged account is kept once.
TEST(ConcurrentSortsTest, ASecondRunAtAnyCallOfAFirstIsRefusedOrSortsAfterIt) {
  const AccountRecord idle = testing::LiveAccount("IDLE ONE", "100101", 3);
  const std::vector<AccountRecord> accounts = {testing::LiveAccount("ZED", "240301", 5), idle,
                                               testing::LiveAccount("ANN", "240310", 7)};
  const std::vector<uint8_t> original = BytesOf(accounts);
  const std::vector<uint8_t> sorted = BytesOf({accounts[2], accounts[0]});
  const std::vector<uint8_t> last_night = BytesOf({testing::LiveAccount("LAST NIGHT")});
  auto set_up = [&](const TempDir& dir) {
    WriteBytes(dir.File("HORD.DAT"), original);
    WriteBytes(dir.File("HORD.BAK"), last_night);
  };
  const std::vector<std::string> switches = {"/DAYS:3650"};
  auto first_run = [&](FileSystem& on, const TempDir& dir) {
    SystemClock clock;
    testing::CapturingSink out;
    testing::CapturingSink err;
    Host host(clock, out, err, on);
    std::vector<std::string> arguments = {dir.File("HORD.DAT")};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    try {
      return RunHordSort(host, arguments);
    } catch (const Refusal&) {
      return 1;  // the second run came first: refused, as a second run is
    }
  };
  int64_t calls = 0;
  {
    TempDir dir;
    set_up(dir);
    testing::FaultyFileSystem counting(files);
    ASSERT_EQ(first_run(counting, dir), 0);
    calls = counting.calls();
  }
  ASSERT_GT(calls, 0);
  for (int64_t call = 1; call <= calls && !HasFailure(); ++call) {
    TempDir dir;
    set_up(dir);
    testing::FaultyFileSystem timed(files);
    std::optional<testing::ChildProcess> second;
    timed.AtCall(call, [&] {
      std::vector<std::string> arguments = {dir.File("HORD.DAT")};
      arguments.insert(arguments.end(), switches.begin(), switches.end());
      second.emplace(testing::StartProgram(HORDSORT_PATH, arguments));
    });
    const int first = first_run(timed, dir);
    ASSERT_TRUE(second) << "call " << call;
    const testing::RunResult after = second->Wait();
    const std::string why = "second run at call " + std::to_string(call) + ": " + after.errors;
    EXPECT_TRUE(first == 0 || first == 1) << why;
    EXPECT_TRUE(after.exit_code == 0 || after.exit_code == 1) << why;
    EXPECT_TRUE(first == 0 || after.exit_code == 0) << why;
    EXPECT_EQ(ReadBytes(dir.File("HORD.DAT")), sorted) << why;
    // With one refused, the backup is the bank before the one sort; with one sorting after the
    // other, the first's result.
    EXPECT_EQ(ReadBytes(dir.File("HORD.BAK")),
              first == 0 && after.exit_code == 0 ? sorted : original)
        << why;
    EXPECT_EQ(ReadBytes(dir.File("HORD.PRG")), BytesOf({idle})) << why;
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"HORD.BAK", "HORD.DAT", "HORD.PRG"}))
        << why;
  }
}

}  // namespace
}  // namespace hord
