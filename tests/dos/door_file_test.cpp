// A door file beside a door that locks it, holds it open, or rewrites it between our read and
// our save. The door here is another open of the file in this process: the kernel's locks and
// leases treat it as they treat another program's.
#include "dos/door_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "dos/wait_within.h"
#include "platform/clock.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/record_lock.h"
#include "tests/support/real_files.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

// The longest a `DoorFile` in these tests waits before it answers `kBusy`.
constexpr int32_t kWaitMs = 1'000;
constexpr char kText[] = "1\r\n2\r\n";

// The two locks are separate mechanisms on Linux and do not see each other, so both need testing.
// `kOpen` takes no lock at all: the open descriptor alone is what the other side must notice.
enum class Hold { kRecordLock, kFlock, kOpen };

// The door's open of the file, holding it as `how` says until `Release`.
class DoorHold {
 public:
  DoorHold(const std::string& path, Hold how) : fd_(testing::OpenFile(path, O_RDWR)) {
    if (how == Hold::kRecordLock) {
      lock_ = RecordLock(fd_, 0, 0x7fffffff, RecordLock::Kind::kExclusive);
    }
    if (how == Hold::kFlock) {
      EXPECT_TRUE(fd_.Lock(LOCK_EX).ok());
    }
  }
  void Release() {
    lock_.Release();
    EXPECT_TRUE(fd_.Close().ok());
  }

 private:
  // Declared before `lock_` so that it is destroyed after it; `Release` keeps the same order,
  // giving up the lock while the descriptor is still open.
  FileDescriptor fd_;
  RecordLock lock_;
};

// A fake clock that runs `at_sleep` at one of its sleeps.
class ClockWithCue : public FakeClock {
 public:
  // The sleep is counted before the cue is looked at, so a cue set for 2 runs at the end of the
  // second sleep, before the waiting code tries again.
  void Sleep(int32_t ms) override {
    FakeClock::Sleep(ms);
    if (sleeps() == cue_at_ && cue_) cue_();
  }
  // `sleep` counts from the clock's start, not from this call, so a test that has slept already
  // adds `clock_.sleeps()`. There is one cue at a time, and `At(0, nullptr)` removes it.
  void At(int sleep, std::function<void()> cue) {
    cue_at_ = sleep;
    cue_ = std::move(cue);
  }

 private:
  int cue_at_ = 0;
  std::function<void()> cue_;
};

using testing::ReadText;
using testing::WriteText;

size_t FilesIn(const std::string& folder) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) count += entry.exists();
  return count;
}

class DoorFileTest : public ::testing::Test {
 protected:
  std::string path() const { return dir_.File("HORD.SUM"); }
  // Every call gives a new `DoorFile` on the same path and clock, so nothing remembered from an
  // earlier read carries over.
  DoorFile File() {
    return DoorFile(testing::RealFiles(), clock_, FileName::FromHost(path()), kWaitMs);
  }

  testing::TempDir dir_;
  ClockWithCue clock_;
};

// Released at the third sleep, the file is read after exactly three retry steps; never released,
// it costs the full `kWaitMs` and gives `kBusy`.
TEST_F(DoorFileTest, ReadWaitsWhileTheDoorHoldsEitherLock) {
  for (Hold how : {Hold::kRecordLock, Hold::kFlock}) {
    for (bool let_go : {true, false}) {
      WriteText(path(), kText);
      DoorHold door(path(), how);
      if (let_go) clock_.At(clock_.sleeps() + 3, [&] { door.Release(); });
      const int64_t slept_before = clock_.slept_ms();
      DoorFile file = File();
      std::string bytes = "stale";
      const DoorFileOutcome outcome = file.Read(bytes);
      const int kind = static_cast<int>(how);
      if (let_go) {
        EXPECT_EQ(outcome, DoorFileOutcome::kDone) << kind;
        EXPECT_EQ(bytes, kText) << kind;
        EXPECT_EQ(clock_.slept_ms() - slept_before, 3 * kBusyRetryStepMs) << kind;
      } else {
        EXPECT_EQ(outcome, DoorFileOutcome::kBusy) << kind;
        EXPECT_EQ(clock_.slept_ms() - slept_before, kWaitMs) << kind;
      }
      // The cue refers to `door`, which ends with this round. Left in place, it could run in a
      // later round on an object that is gone.
      clock_.At(0, nullptr);
    }
  }
}

TEST_F(DoorFileTest, AnEmptyFileIsReadAsEmptyOnlyWhenNobodyHasItOpen) {
  WriteText(path(), "");
  std::string bytes = "stale";
  {
    DoorHold door(path(), Hold::kOpen);  // between emptying the file and writing it
    clock_.At(2, [&] { door.Release(); });
    // The door closes the file without writing, so after two waits empty is the true answer and
    // not a file caught halfway through a rewrite.
    EXPECT_EQ(File().Read(bytes), DoorFileOutcome::kDone);
    EXPECT_EQ(clock_.sleeps(), 2);
  }
  EXPECT_EQ(bytes, "");
  // A file with text is read at once, open elsewhere or not.
  WriteText(path(), kText);
  DoorHold reader(path(), Hold::kOpen);
  EXPECT_EQ(File().Read(bytes), DoorFileOutcome::kDone);
  EXPECT_EQ(bytes, kText);
  EXPECT_EQ(clock_.sleeps(), 2);
}

TEST_F(DoorFileTest, MissingFileReadsAsNothingAndIsMadeByTheSave) {
  DoorFile file = File();
  std::string bytes = "stale";
  EXPECT_EQ(file.Read(bytes), DoorFileOutcome::kDone);
  EXPECT_TRUE(file.missing());
  EXPECT_EQ(bytes, "");
  // A missing file counts as empty text for the comparison, so the empty string that was read is
  // also what `Replace` must be given.
  EXPECT_EQ(file.Replace("", kText), DoorFileOutcome::kDone);
  EXPECT_EQ(ReadText(path()), kText);
}

TEST_F(DoorFileTest, ReplaceTakesOnlyTheFileAsItWasRead) {
  WriteText(path(), kText);
  DoorFile file = File();
  std::string bytes;
  ASSERT_EQ(file.Read(bytes), DoorFileOutcome::kDone);
  WriteText(path(), "2\r\n2\r\n");  // the door's write meanwhile
  // `Replace` compares the file with the text the caller read and leaves it alone when they
  // differ. Given the present text, the same object then succeeds, so a caller can recover by
  // reading again.
  EXPECT_EQ(file.Replace(bytes, "9\r\n"), DoorFileOutcome::kChanged);
  EXPECT_EQ(ReadText(path()), "2\r\n2\r\n");
  EXPECT_EQ(clock_.sleeps(), 0);  // a changed file is not waited for
  EXPECT_EQ(file.Replace("2\r\n2\r\n", "9\r\n"), DoorFileOutcome::kDone);
  EXPECT_EQ(ReadText(path()), "9\r\n");
  EXPECT_FALSE(file.lease_unavailable());
}

// Unlike a read, a save must also wait for a door that merely has the file open, since that door
// could still write to it. On a timeout the old text stays and no temporary file is left behind.
TEST_F(DoorFileTest, ReplaceWaitsWhileTheDoorHoldsTheFileOpenOrLocked) {
  for (Hold how : {Hold::kOpen, Hold::kRecordLock, Hold::kFlock}) {
    for (bool let_go : {true, false}) {
      const int kind = static_cast<int>(how);
      WriteText(path(), kText);
      DoorHold door(path(), how);
      if (let_go) clock_.At(clock_.sleeps() + 2, [&] { door.Release(); });
      const DoorFileOutcome outcome = File().Replace(kText, "9\r\n");
      EXPECT_EQ(outcome, let_go ? DoorFileOutcome::kDone : DoorFileOutcome::kBusy) << kind;
      EXPECT_EQ(ReadText(path()), let_go ? "9\r\n" : kText) << kind;
      EXPECT_EQ(FilesIn(dir_.path()), 1u) << kind << ": no temporary file left";
      clock_.At(0, nullptr);
    }
  }
}

TEST_F(DoorFileTest, AFileWithTwoNamesIsWrittenInPlaceWhileTheDoorHasItOpen) {
  WriteText(path(), kText);
  // A hard link gives the file a second name. Renaming a new file over one name would leave
  // `NODE2.SUM` with the old text, so the save writes into the shared file, and here it does so
  // without waiting for the door.
  ASSERT_EQ(::link(path().c_str(), dir_.File("NODE2.SUM").c_str()), 0);
  DoorHold door(path(), Hold::kOpen);
  EXPECT_EQ(File().Replace(kText, "9\r\n"), DoorFileOutcome::kDone);
  EXPECT_EQ(ReadText(dir_.File("NODE2.SUM")), "9\r\n");
  EXPECT_EQ(clock_.sleeps(), 0);
}

}  // namespace
}  // namespace hord
