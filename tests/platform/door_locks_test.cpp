// What the tools ask of the kernel to stand beside a live door: the write lease that proves
// nobody else has a file open, the two kinds of lock the door takes, the swap of two names,
// and who has a file open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/clock.h"
#include "platform/files/file_locks.h"
#include "platform/files/file_ops.h"
#include "platform/files/open_holders.h"
#include "platform/files/rewrite_lock.h"
#include "platform/files/write_lease.h"
#include "tests/support/real_files.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

RealFileSystem& files = testing::RealFiles();

using testing::ReadText;
using testing::TempDir;
using testing::WriteText;

FileDescriptor OpenRw(const std::string& path) {
  return testing::OpenFile(path, O_RDWR | O_CLOEXEC);
}

// Runs `body` in a child process and gives its exit code.
template <typename Body>
pid_t StartChild(Body body) {
  pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  return child;
}

int ExitCodeOf(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

bool BecomesTrue(const std::function<bool()>& test) {
  for (int i = 0; i < 200; ++i) {
    if (test()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(WriteLeaseTest, IsHeldOnlyByTheFilesOnlyOpen) {
  TempDir dir;
  WriteText(dir.File("bank"), "records");
  FileDescriptor fd = OpenRw(dir.File("bank"));
  {
    FileDescriptor other = testing::OpenFile(dir.File("bank"), O_RDONLY | O_CLOEXEC);
    WriteLease refused(fd);
    EXPECT_EQ(refused.outcome(), WriteLease::Outcome::kOpenElsewhere);
    EXPECT_FALSE(refused.held());
  }
  WriteLease lease(fd);
  ASSERT_EQ(lease.outcome(), WriteLease::Outcome::kHeld);
  EXPECT_FALSE(lease.broken());
  EXPECT_FALSE(lease.LetGo());
  EXPECT_FALSE(lease.held());
}

// The break is noted by our own signal (SIGIO would end the program), the waiting open goes
// on once the lease is let go, and it lands in the file it found.
TEST(WriteLeaseTest, AnotherProgramsOpenBreaksItAndWaitsUntilItIsLetGo) {
  TempDir dir;
  const std::string bank = dir.File("bank");
  WriteText(bank, "old");
  FileDescriptor fd = OpenRw(bank);
  WriteLease lease(fd);
  ASSERT_TRUE(lease.held());
  pid_t door = StartChild([&] {
    int opened = ::open(bank.c_str(), O_WRONLY | O_APPEND);
    return opened >= 0 && ::write(opened, "+door", 5) == 5 ? 0 : 1;
  });
  ASSERT_TRUE(BecomesTrue([&] { return lease.broken(); }));
  char held[8] = {};
  EXPECT_EQ(::pread(fd.get(), held, sizeof held, 0), 3);  // the door still waits
  EXPECT_STREQ(held, "old");
  EXPECT_TRUE(lease.LetGo());
  EXPECT_EQ(ExitCodeOf(door), 0);
  EXPECT_EQ(ReadText(bank), "old+door");
}

TEST(WriteLeaseTest, AnOpenThatWillNotWaitIsToldSoAndStillCountsAsABreak) {
  TempDir dir;
  WriteText(dir.File("bank"), "old");
  FileDescriptor fd = OpenRw(dir.File("bank"));
  WriteLease lease(fd);
  ASSERT_TRUE(lease.held());
  pid_t door = StartChild([&] {
    int opened = ::open(dir.File("bank").c_str(), O_RDONLY | O_NONBLOCK);
    return opened < 0 && errno == EWOULDBLOCK ? 0 : 1;
  });
  EXPECT_EQ(ExitCodeOf(door), 0);
  EXPECT_TRUE(BecomesTrue([&] { return lease.broken(); }));
  EXPECT_TRUE(lease.LetGo());
}

// When the queue of real-time signals is full the kernel tells of a break by a plain SIGIO,
// which names no file: the program goes on, and every lease held counts as broken.
TEST(WriteLeaseTest, APlainSigioIsABreakOfEveryLeaseHeld) {
  TempDir dir;
  WriteText(dir.File("bank"), "old");
  WriteText(dir.File("table"), "old");
  FileDescriptor bank = OpenRw(dir.File("bank"));
  FileDescriptor table = OpenRw(dir.File("table"));
  WriteLease bank_lease(bank);
  WriteLease table_lease(table);
  ASSERT_TRUE(bank_lease.held() && table_lease.held());
  EXPECT_FALSE(bank_lease.broken());
  ASSERT_EQ(::raise(SIGIO), 0);
  EXPECT_TRUE(bank_lease.broken());
  EXPECT_TRUE(table_lease.broken());
  EXPECT_TRUE(bank_lease.LetGo());
  WriteLease after(bank);  // a lease asked afterwards starts unbroken
  ASSERT_TRUE(after.held());
  EXPECT_FALSE(after.broken());
}

// Our exclusion and the door's locks never meet: a record lock or flock of the door leaves the
// own-run lock free, a second run is busy, and only a lock on the whole file is another
// program's hold.
TEST(RewriteLockTest, TellsAnotherRunFromADoorsLocks) {
  TempDir dir;
  const std::string bank = dir.File("bank");
  WriteText(bank, std::string(121 * 3, 'x'));
  FileDescriptor door = OpenRw(bank);
  ASSERT_EQ(TryRecordLock(door, {121, 121}), LockTry::kTaken);
  ASSERT_EQ(TryFlock(door), LockTry::kTaken);
  {
    RewriteLock run(files, bank);
    ASSERT_TRUE(run.locked());
    EXPECT_EQ(RewriteLock(files, bank).outcome(), RewriteLock::Outcome::kBusy);
    // The run's lock on every byte the door uses meets the door's record lock, not its own.
    EXPECT_EQ(TryRecordLock(run.fd(), kWholeFile), LockTry::kBusy);
    EXPECT_EQ(ConflictingRecordLock(run.fd(), kWholeFile), (ByteRange{121, 121}));
    EXPECT_EQ(TryFlock(run.fd()), LockTry::kBusy);
  }
  ReleaseRecordLock(door, {121, 121});
  ASSERT_EQ(TryRecordLock(door, {0, 0}), LockTry::kTaken);
  EXPECT_EQ(RewriteLock(files, bank).outcome(), RewriteLock::Outcome::kHeldElsewhere);
}

// Letting go of the lock on the whole bank keeps the own-run lock on the same descriptor.
TEST(FileLocksTest, WholeFileLockLetGoLeavesTheOwnRunLock) {
  TempDir dir;
  const std::string bank = dir.File("bank");
  WriteText(bank, "records");
  RewriteLock run(files, bank);
  ASSERT_TRUE(run.locked());
  ASSERT_EQ(TryRecordLock(run.fd(), kWholeFile), LockTry::kTaken);
  FileDescriptor door = OpenRw(bank);
  EXPECT_EQ(TryRecordLock(door, {0, 121}), LockTry::kBusy);
  ReleaseRecordLock(run.fd(), kWholeFile);
  EXPECT_EQ(TryRecordLock(door, {0, 121}), LockTry::kTaken);
  EXPECT_EQ(RewriteLock(files, bank).outcome(), RewriteLock::Outcome::kBusy);
}

TEST(FileOpsTest, ExchangeSwapsTwoFilesAndSwapsThemBack) {
  TempDir dir;
  WriteText(dir.File("bank"), "old");
  WriteText(dir.File("work"), "new");
  ASSERT_TRUE(TryExchange(files, dir.File("work"), dir.File("bank")).ok());
  EXPECT_EQ(ReadText(dir.File("bank")), "new");
  EXPECT_EQ(ReadText(dir.File("work")), "old");
  ASSERT_TRUE(TryExchange(files, dir.File("work"), dir.File("bank")).ok());
  EXPECT_EQ(ReadText(dir.File("bank")), "old");
  EXPECT_EQ(TryExchange(files, dir.File("missing"), dir.File("bank")).code, 2);
}

TEST(OpenHoldersTest, NamesTheOtherProcessesWithTheFileOpen) {
  TempDir dir;
  const std::string bank = dir.File("bank");
  WriteText(bank, "records");
  FileDescriptor own = OpenRw(bank);
  const FileIdentity file = IdentityOf(own);
  EXPECT_TRUE(ProcessesWithFileOpen(files, file).empty());  // our own descriptor does not count
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t door = StartChild([&] {
    int opened = ::open(bank.c_str(), O_RDONLY);
    char byte = 'r';
    if (opened < 0 || ::write(ready[1], &byte, 1) != 1) return 1;
    ::pause();
    return 0;
  });
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  std::vector<OpenHolder> holders = ProcessesWithFileOpen(files, file);
  ::kill(door, SIGKILL);
  ExitCodeOf(door);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders[0].pid, door);
  EXPECT_FALSE(holders[0].command.empty());
}

// The program replacing a file holds a lease on it: /proc/locks names it.
TEST(OpenHoldersTest, NamesTheProcessHoldingALease) {
  TempDir dir;
  const std::string bank = dir.File("bank");
  WriteText(bank, "records");
  const FileIdentity file = IdentityOf(OpenRw(bank));
  EXPECT_TRUE(LeaseHolders(files, file).empty());
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t replacing = StartChild([&] {
    const int opened = ::open(bank.c_str(), O_RDWR);
    char byte = 'r';
    if (opened < 0 || ::fcntl(opened, F_SETLEASE, F_WRLCK) != 0 ||
        ::write(ready[1], &byte, 1) != 1) {
      return 1;
    }
    ::pause();
    return 0;
  });
  char byte = 0;
  const bool leased = ::read(ready[0], &byte, 1) == 1;
  // A look may miss the line while locks elsewhere come and go between the pages the kernel
  // lists /proc/locks in; another look finds it.
  std::vector<OpenHolder> holders;
  for (int look = 0; leased && holders.empty() && look < 10; ++look) {
    holders = LeaseHolders(files, file);
  }
  ::kill(replacing, SIGKILL);
  ExitCodeOf(replacing);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_TRUE(leased);
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders[0].pid, replacing);
  EXPECT_EQ(ProcessList(holders),
            "process " + std::to_string(replacing) + " (" + holders[0].command + ")");
}

// /proc/locks read a page at a time while locks come and go elsewhere shows a line twice: the
// process holding the lease is named once.
TEST(OpenHoldersTest, ALeaseShownTwiceNamesItsProcessOnce) {
  TempDir dir;
  WriteText(dir.File("bank"), "records");
  const FileIdentity bank = IdentityOf(OpenRw(dir.File("bank")));
  char device_inode[64];
  std::snprintf(device_inode, sizeof device_inode, "%02x:%02x:%llu", major(bank.device),
                minor(bank.device), static_cast<unsigned long long>(bank.inode));
  const std::string lease =
      "LEASE  ACTIVE    WRITE " + std::to_string(::getpid()) + " " + device_inode + " 0 EOF\n";
  WriteText(dir.File("locks"),
            "1: " + lease + "2: POSIX  ADVISORY  WRITE 1 00:01:2 0 EOF\n3: " + lease);
  class LocksFrom : public FileSystemWrapper {
   public:
    LocksFrom(FileSystem& target, std::string locks)
        : FileSystemWrapper(target), locks_(std::move(locks)) {}
    FileResult OpenDescriptor(const std::string& path, int flags, mode_t mode, int& fd) override {
      return FileSystemWrapper::OpenDescriptor(path == "/proc/locks" ? locks_ : path, flags, mode,
                                               fd);
    }

   private:
    std::string locks_;
  };
  LocksFrom listed(files, dir.File("locks"));
  const std::vector<OpenHolder> holders = LeaseHolders(listed, bank);
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders[0].pid, ::getpid());
}

// Counts the looks through every process of /proc.
class CountingProcLooks : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  FileResult ListFolder(const std::string& path, std::vector<std::string>& names) override {
    if (path == "/proc") ++looks;
    return FileSystemWrapper::ListFolder(path, names);
  }
  int looks = 0;
};

// A wait asks at every poll; /proc is read once a second at most, and again at once for
// another file.
TEST(OpenHoldersTest, AWatchLooksThroughProcAtMostOnceASecond) {
  TempDir dir;
  WriteText(dir.File("bank"), "records");
  WriteText(dir.File("other"), "records");
  CountingProcLooks counting(files);
  FakeClock clock;
  OpenHolderWatch watch(counting, clock, ProcessesWithFileOpen, nullptr);
  const FileIdentity bank = IdentityOf(OpenRw(dir.File("bank")));
  for (int poll = 0; poll < 25; ++poll) {  // 2.5 seconds of polls every tenth of a second
    EXPECT_TRUE(watch.Holders(bank).empty());
    clock.Advance(100);
  }
  EXPECT_EQ(counting.looks, 3);
  watch.Holders(IdentityOf(OpenRw(dir.File("other"))));
  EXPECT_EQ(counting.looks, 4);
}

// The holders found are checked again alone, each second; every process is looked through
// again once the holders found have let go, and else every ten seconds.
TEST(OpenHoldersTest, AWatchChecksTheHoldersItFoundAndLooksForOthersWhenTheyLetGo) {
  TempDir dir;
  const std::string path = dir.File("bank");
  WriteText(path, "records");
  const FileIdentity bank = IdentityOf(OpenRw(path));
  CountingProcLooks counting(files);
  FakeClock clock;
  OpenHolderWatch watch(counting, clock);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t door = StartChild([&] {
    char byte = 'r';
    if (::open(path.c_str(), O_RDONLY) < 0 || ::write(ready[1], &byte, 1) != 1) return 1;
    ::pause();
    return 0;
  });
  char byte = 0;
  const bool opened = ::read(ready[0], &byte, 1) == 1;
  std::vector<size_t> seen;
  for (int poll = 0; poll < 25; ++poll) {
    seen.push_back(watch.Holders(bank).size());
    clock.Advance(100);
  }
  const int looks_while_held = counting.looks;
  ::kill(door, SIGKILL);
  ExitCodeOf(door);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_TRUE(opened);
  EXPECT_EQ(seen, std::vector<size_t>(25, 1));
  EXPECT_EQ(looks_while_held, 1);
  clock.Advance(1000);
  EXPECT_TRUE(watch.Holders(bank).empty());
  EXPECT_EQ(counting.looks, 2);  // the one seen let go: everyone is looked through at once
  for (int poll = 0; poll < 99; ++poll) {
    clock.Advance(100);
    watch.Holders(bank);
  }
  EXPECT_EQ(counting.looks, 2);  // nobody to be seen: the next full look ten seconds on
  clock.Advance(100);
  watch.Holders(bank);
  EXPECT_EQ(counting.looks, 3);
}

}  // namespace
}  // namespace hord
