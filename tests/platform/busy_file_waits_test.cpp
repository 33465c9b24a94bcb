// Opens of a file another program is replacing (it holds a lease: EWOULDBLOCK) wait for it on
// the clock, within the limit, saying once what they wait for.
#include "platform/files/busy_file_waits.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/file_descriptor.h"
#include "platform/files/typed_file.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"
#include "tests/support/real_files.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

// Opens of one path are refused as a leased file's are, a number of times.
class LeasedFile : public FileSystemWrapper {
 public:
  LeasedFile(std::string path, int refusals)
      : FileSystemWrapper(testing::RealFiles()), path_(std::move(path)), refusals_(refusals) {}
  FileResult OpenDescriptor(const std::string& path, int flags, mode_t mode, int& fd) override {
    if (path == path_) {
      ++opens;
      if (refusals_ < 0 || opens <= refusals_) return FileResult::Failed(EWOULDBLOCK);
    }
    return FileSystemWrapper::OpenDescriptor(path, flags, mode, fd);
  }
  int opens = 0;

 private:
  std::string path_;
  int refusals_;  // -1: for ever
};

TEST(BusyFileWaitsTest, AnOpenWaitsForALeaseWithinItsLimitAndSaysSoOnce) {
  struct Case {
    const char* name;
    int refusals;
    int32_t limit_ms;
    bool opened;
    int64_t slept_ms;
    size_t notices;
  };
  const Case cases[] = {
      {"NotBusy", 0, 1000, true, 0, 0},
      {"LetGoWithinTheLimit", 3, 1000, true, 3 * kBusyFileStepMs, 1},
      {"KeptForEver", -1, 1000, false, 1000, 1},
      {"NoWait", -1, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const std::string path = dir.File("HORD.DAT");
    testing::WriteText(path, "bank");
    LeasedFile leased(path, c.refusals);
    FakeClock clock;
    BusyFileWaits busy(leased, clock);
    std::vector<std::string> notices;
    busy.SetWait(c.limit_ms, [&](const std::string& line) { notices.push_back(line); });
    FileDescriptor fd;
    const FileResult opened = busy.Open(path, O_RDONLY | O_NONBLOCK, fd);
    EXPECT_EQ(opened.ok(), c.opened) << c.name;
    EXPECT_EQ(IsBusyOpen(opened), !c.opened) << c.name;
    EXPECT_EQ(clock.slept_ms(), c.slept_ms) << c.name;
    ASSERT_EQ(notices.size(), c.notices) << c.name;
    if (!notices.empty()) {
      EXPECT_EQ(notices[0], "Waiting up to 1 second for " + path +
                                ": another program is replacing it just now.")
          << c.name;
    }
  }
}

// The limit is time gone by: opens that take long count.
TEST(BusyFileWaitsTest, TheTimeTheOpensTakeCountsAgainstTheLimit) {
  testing::TempDir dir;
  const std::string path = dir.File("HORD.DAT");
  testing::WriteText(path, "bank");
  LeasedFile leased(path, -1);
  FakeClock clock;
  clock.AdvanceOnEachRead(250);
  BusyFileWaits busy(leased, clock);
  busy.SetWait(1000, {});
  FileDescriptor fd;
  EXPECT_TRUE(IsBusyOpen(busy.Open(path, O_RDONLY | O_NONBLOCK, fd)));
  EXPECT_LE(leased.opens, 5);  // not the 20 that sleeping alone would allow
}

// Still busy after the wait: a refusal a screen can show on its status line, keeping its
// edits, not the run-time error that ends the program.
TEST(BusyFileWaitsTest, AFileStillBusyIsInUseAndOtherFailuresStayRunTimeErrors) {
  testing::TempDir dir;
  const std::string path = dir.File("HORD.DAT");
  testing::WriteText(path, "bank");
  LeasedFile leased(path, -1);
  TypedFile file(leased, FileName::FromHost(path), 4);
  try {
    file.Reset(FileAccess::kRead);
    ADD_FAILURE() << "opened";
  } catch (const FileInUse& busy) {
    EXPECT_NE(std::string(busy.what()).find("another program kept " + path), std::string::npos)
        << busy.what();
    EXPECT_EQ(busy.status_text(), "Another Program Is Replacing The File, Try Again!");
  }
  TypedFile missing(leased, FileName::FromHost(dir.File("NONE.DAT")), 4);
  EXPECT_THROW(missing.Reset(FileAccess::kRead), RunTimeError);
}

}  // namespace
}  // namespace hord
