// The rotation beside a live door, on the pieces the door cannot be timed to hit: an open that
// breaks the lease between the last check and the swap, a bank changed after it was read, a
// file system without leases, one that cannot swap two names, and a second run at every step.
#include "sort/bank_replacement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

#include "bank/account_record.h"
#include "platform/clock.h"
#include "platform/files/real_file_system.h"
#include "platform/refusal.h"
#include "sort/bank_hold.h"
#include "sort/sort_files.h"
#include "sort/work_file.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

// Nothing here holds a lease on the bank: a wait for one is a fault of the test.
void NoWait(const BankObstacle& obstacle) {
  throw std::logic_error("waited for " + DescribeObstacle(obstacle));
}

using testing::Bytes;
using testing::BytesOf;
using testing::LiveAccount;
using testing::PathExists;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Leases refused as to a user who does not own the bank.
class NoLeases : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  FileResult SetLease(int fd, int type) override {
    return type == F_UNLCK ? target().SetLease(fd, type) : FileResult::Failed(EACCES);
  }
};

// The old bank's lease shows a break once the names are swapped, as when a door's open that
// found the old bank just before the swap comes to its lease check only then.
class LateOpenAfterTheSwap : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  int old_bank = -1;
  FileResult Exchange(const std::string& one, const std::string& other) override {
    swapped_ = !swapped_;
    return target().Exchange(one, other);
  }
  FileResult GetLease(int fd) override {
    if (swapped_ && fd == old_bank) return FileResult::Moved(F_RDLCK);
    return target().GetLease(fd);
  }

 private:
  bool swapped_ = false;
};

// A file system without renameat2's swap.
class NoExchange : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  FileResult Exchange(const std::string&, const std::string&) override {
    return FileResult::Failed(EINVAL);
  }
};

class BankReplacementTest : public ::testing::Test {
 protected:
  BankReplacementTest() {
    WriteBytes(dir_.File("HORD.DAT"), old_);
    WriteBytes(dir_.File("HORD.BAK"), {'o', 'l', 'd'});
  }

  Replacement Replace(
      FileSystem& file_system, const std::function<void()>& before = [] {}) {
    files_ = FilesOfBank(file_system, dir_.File("HORD.DAT"));
    hold_.emplace(file_system, clock_, files_, true, NoWait);
    EXPECT_FALSE(hold_->TakeDoorLocks(true));
    late_.old_bank = hold_->fd().get();
    WorkFile& work = work_.emplace(file_system, files_.work, files_.bank);
    for (const AccountRecord& record : testing::RecordsIn<AccountRecord>(sorted_)) {
      work.Append(record);
    }
    work.Finish();
    return ReplaceBank(file_system, *hold_, files_, work, old_, before);
  }

  // True once the kernel is breaking the lease of the run: another open is on its way.
  bool LeaseBreaking() const {
    FileResult lease = hold_->fd().GetLease();
    return lease.ok() && lease.moved != F_WRLCK;
  }

  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  TempDir dir_;
  RealFileSystem real_;
  LateOpenAfterTheSwap late_{real_};
  SortFiles files_;
  FakeClock clock_;
  std::optional<BankHold> hold_;  // last: their opens close through one of the file systems
  std::optional<WorkFile> work_;
  const Bytes old_ = BytesOf({LiveAccount("B B"), LiveAccount("A A")});
  const Bytes sorted_ = BytesOf({LiveAccount("A A"), LiveAccount("B B")});
};

TEST_F(BankReplacementTest, UndisturbedTheSortedFileTakesTheNameAndTheOldBankTheBackups) {
  int hooked = 0;
  Replacement replaced = Replace(real_, [&] { ++hooked; });
  EXPECT_TRUE(replaced.done);
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(ReadBytes(dir_.File("HORD.DAT")), sorted_);
  EXPECT_EQ(ReadBytes(dir_.File("HORD.BAK")), old_);
  EXPECT_EQ(Entries(), (std::set<std::string>{"HORD.BAK", "HORD.DAT"}));
}

// The door opens the bank after the last check: its open waits on the lease, the names are not
// swapped, and once let go it writes into the bank, which is still the bank.
TEST_F(BankReplacementTest, AnOpenThatBreaksTheLeaseKeepsTheBankWhereTheDoorFindsIt) {
  const std::string bank = dir_.File("HORD.DAT");
  pid_t door = -1;
  Replacement replaced = Replace(real_, [&] {
    door = ::fork();
    if (door == 0) {
      int fd = ::open(bank.c_str(), O_WRONLY | O_APPEND);
      ::_exit(fd >= 0 && ::write(fd, "DOOR", 4) == 4 ? 0 : 1);
    }
    for (int i = 0; i < 400 && !LeaseBreaking(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(LeaseBreaking());
  });
  int status = 0;
  ASSERT_EQ(::waitpid(door, &status, 0), door);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(replaced.done);
  EXPECT_EQ(replaced.obstacle.kind, BankObstacle::Kind::kOpen);
  Bytes with_door = old_;
  with_door.insert(with_door.end(), {'D', 'O', 'O', 'R'});
  EXPECT_EQ(ReadBytes(bank), with_door);
  EXPECT_EQ(ReadBytes(dir_.File("HORD.BAK")), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(Entries(), (std::set<std::string>{"HORD.BAK", "HORD.DAT"}));
}

TEST_F(BankReplacementTest, AnOpenSeenOnlyAfterTheSwapPutsTheBankBack) {
  Replacement replaced = Replace(late_);
  EXPECT_FALSE(replaced.done);
  EXPECT_EQ(replaced.obstacle.kind, BankObstacle::Kind::kOpen);
  EXPECT_EQ(ReadBytes(dir_.File("HORD.DAT")), old_);
  EXPECT_EQ(ReadBytes(dir_.File("HORD.BAK")), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(Entries(), (std::set<std::string>{"HORD.BAK", "HORD.DAT"}));
  work_.reset();  // their opens close through `late`, which goes first
  hold_.reset();
}

TEST_F(BankReplacementTest, ABankChangedSinceItWasReadIsLeftAsItIs) {
  Bytes changed = old_;
  changed[AccountRecord::kSize + 42] ^= 1;  // the door's write into the second record
  WriteBytes(dir_.File("HORD.DAT"), changed);
  int hooked = 0;
  Replacement replaced = Replace(real_, [&] { ++hooked; });
  EXPECT_FALSE(replaced.done);
  EXPECT_EQ(replaced.obstacle.kind, BankObstacle::Kind::kChanged);
  EXPECT_EQ(hooked, 0);
  EXPECT_EQ(ReadBytes(dir_.File("HORD.DAT")), changed);
  EXPECT_EQ(Entries(), (std::set<std::string>{"HORD.BAK", "HORD.DAT"}));
}

// Links refused, as on exFAT or a DOS file system.
class NoLinks : public NoExchange {
 public:
  using NoExchange::NoExchange;
  FileResult Link(const std::string&, const std::string&) override {
    return FileResult::Failed(EPERM);
  }
};

// Without leases, without the swap or without links too, the rotation still ends as it should.
TEST_F(BankReplacementTest, WithoutLeasesOrTheSwapOrLinksTheRotationStillEndsWithTheBackup) {
  NoLeases no_leases(real_);
  NoExchange no_exchange(real_);
  NoLinks no_links(real_);
  for (FileSystem* file_system :
       std::initializer_list<FileSystem*>{&no_leases, &no_exchange, &no_links}) {
    WriteBytes(dir_.File("HORD.DAT"), old_);
    WriteBytes(dir_.File("HORD.BAK"), {'o', 'l', 'd'});
    Replacement replaced = Replace(*file_system);
    EXPECT_TRUE(replaced.done);
    EXPECT_EQ(hold_->lease_possible(), file_system != &no_leases);
    EXPECT_EQ(ReadBytes(dir_.File("HORD.DAT")), sorted_);
    EXPECT_EQ(ReadBytes(dir_.File("HORD.BAK")), old_);
    EXPECT_EQ(Entries(), (std::set<std::string>{"HORD.BAK", "HORD.DAT"}));
    work_.reset();
    hold_.reset();
  }
}

// Without the swap, an open of the old bank seen after the rename still finds it at the
// bank's name where it has a second name to come back from; where it had to be copied, the
// bank stays replaced, the run is told, and the old bank is the backup.
TEST_F(BankReplacementTest, AnOpenSeenAfterTheRenameWithoutTheSwap) {
  class LateWithoutExchange : public NoLinks {
   public:
    LateWithoutExchange(FileSystem& target, bool links) : NoLinks(target), links_(links) {}
    int old_bank = -1;
    FileResult Link(const std::string& from, const std::string& to) override {
      return links_ ? target().Link(from, to) : NoLinks::Link(from, to);
    }
    FileResult Rename(const std::string& from, const std::string& to) override {
      if (to.ends_with("/HORD.DAT")) swapped_ = true;
      return target().Rename(from, to);
    }
    FileResult GetLease(int fd) override {
      if (swapped_ && fd == old_bank) return FileResult::Moved(F_RDLCK);
      return target().GetLease(fd);
    }

   private:
    bool links_;
    bool swapped_ = false;
  };
  for (bool links : {true, false}) {
    WriteBytes(dir_.File("HORD.DAT"), old_);
    WriteBytes(dir_.File("HORD.BAK"), {'o', 'l', 'd'});
    LateWithoutExchange late(real_, links);
    late.old_bank = -2;
    files_ = FilesOfBank(late, dir_.File("HORD.DAT"));
    hold_.emplace(late, clock_, files_, true, NoWait);
    EXPECT_FALSE(hold_->TakeDoorLocks(true));
    late.old_bank = hold_->fd().get();
    WorkFile& work = work_.emplace(late, files_.work, files_.bank);
    for (const AccountRecord& record : testing::RecordsIn<AccountRecord>(sorted_)) {
      work.Append(record);
    }
    work.Finish();
    Replacement replaced = ReplaceBank(late, *hold_, files_, work, old_, [] {});
    EXPECT_EQ(replaced.done, !links) << links;
    EXPECT_EQ(replaced.swap.late_open, !links) << links;
    EXPECT_EQ(ReadBytes(dir_.File("HORD.DAT")), links ? old_ : sorted_) << links;
    EXPECT_EQ(ReadBytes(dir_.File("HORD.BAK")), (links ? Bytes{'o', 'l', 'd'} : old_)) << links;
    EXPECT_EQ(Entries(), (std::set<std::string>{"HORD.BAK", "HORD.DAT"})) << links;
    work_.reset();
    hold_.reset();
  }
}

// A rename the system will not make at all (a mount at the bank's name) is refused in words
// of its own, with the bank as it was and no work file left.
TEST_F(BankReplacementTest, ABankThatCannotBeRenamedIsRefusedWithNothingLeft) {
  class MountedAtTheName : public FileSystemWrapper {
   public:
    using FileSystemWrapper::FileSystemWrapper;
    FileResult Exchange(const std::string&, const std::string&) override {
      return FileResult::Failed(EBUSY);
    }
  };
  MountedAtTheName mounted(real_);
  try {
    Replace(mounted);
    ADD_FAILURE() << "not refused";
  } catch (const Refusal& refusal) {
    EXPECT_NE(std::string(refusal.what()).find("something is mounted at its name"),
              std::string::npos)
        << refusal.what();
  }
  EXPECT_EQ(ReadBytes(dir_.File("HORD.DAT")), old_);
  EXPECT_EQ(ReadBytes(dir_.File("HORD.BAK")), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(Entries(), (std::set<std::string>{"HORD.BAK", "HORD.DAT"}));
  work_.reset();
  hold_.reset();
}

}  // namespace
}  // namespace hord
