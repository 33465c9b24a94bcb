// Files made on a shared host: exclusive and private from their creation, never through a
// name someone else put there; and the lock that keeps two rewrites of one file apart.
#include "platform/new_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host_open.h"
#include "platform/rewrite_lock.h"
#include "platform/runtime_error.h"
#include "tests/support/scoped_umask.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using testing::ReadText;
using testing::ScopedUmask;
using testing::TempDir;
using testing::WriteText;

mode_t ModeOf(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(NewFileTest, IsPrivateFromItsCreationWhateverTheUmask) {
  TempDir dir;
  ScopedUmask open_to_all(0);
  FileDescriptor fd = CreateNewFile(dir.File("new"), O_WRONLY);
  ASSERT_TRUE(fd.is_open());
  EXPECT_EQ(ModeOf(dir.File("new")), 0600u);
  EXPECT_EQ(UmaskMode(), 0666u);
}

TEST(NewFileTest, TakesItsFinalModeThroughTheDescriptor) {
  TempDir dir;
  ScopedUmask usual(022);
  EXPECT_EQ(UmaskMode(), 0644u);
  ASSERT_TRUE(CreateNewFile(dir.File("new"), O_WRONLY, UmaskMode()).is_open());
  EXPECT_EQ(ModeOf(dir.File("new")), 0644u);
}

// Whatever holds the name already, the exclusive create refuses it and leaves it alone.
TEST(NewFileTest, NeverWritesThroughANameThatIsTaken) {
  TempDir dir;
  WriteText(dir.File("victim"), "secret");
  WriteText(dir.File("squatter"), "theirs");
  ASSERT_EQ(::symlink(dir.File("victim").c_str(), dir.File("link").c_str()), 0);
  ASSERT_EQ(::symlink(dir.File("nothing").c_str(), dir.File("dangling").c_str()), 0);
  for (const char* name : {"squatter", "link", "dangling"}) {
    FileDescriptor fd = CreateNewFile(dir.File(name), O_WRONLY);
    EXPECT_FALSE(fd.is_open()) << name;
    EXPECT_EQ(errno, EEXIST) << name;
  }
  EXPECT_EQ(ReadText(dir.File("victim")), "secret");
  EXPECT_EQ(ReadText(dir.File("squatter")), "theirs");
  EXPECT_FALSE(testing::PathExists(dir.File("nothing")));
}

// "Created, or an existing one emptied": a plain file is emptied where it is and keeps its
// mode; a link is refused, so the file it leads to keeps its bytes.
TEST(NewFileTest, CreateOrEmptyEmptiesPlainFilesOnly) {
  TempDir dir;
  ScopedUmask usual(022);
  WriteText(dir.File("old"), "old text");
  ::chmod(dir.File("old").c_str(), 0640);
  WriteText(dir.File("victim"), "secret");
  ASSERT_EQ(::symlink(dir.File("victim").c_str(), dir.File("link").c_str()), 0);
  ASSERT_EQ(::symlink(dir.File("nothing").c_str(), dir.File("dangling").c_str()), 0);

  HostOpen old = CreateOrEmpty(dir.File("old"), FileAccess::kWrite, kPrivateMode);
  EXPECT_TRUE(old.fd.is_open());
  EXPECT_EQ(ReadText(dir.File("old")), "");
  EXPECT_EQ(ModeOf(dir.File("old")), 0640u);

  HostOpen fresh = CreateOrEmpty(dir.File("fresh"), FileAccess::kWrite, 0644);
  EXPECT_TRUE(fresh.fd.is_open());
  EXPECT_EQ(ModeOf(dir.File("fresh")), 0644u);

  for (const char* name : {"link", "dangling"}) {
    HostOpen refused = CreateOrEmpty(dir.File(name), FileAccess::kWrite, kPrivateMode);
    EXPECT_FALSE(refused.fd.is_open()) << name;
    EXPECT_EQ(refused.code, kAccessDenied) << name;
  }
  EXPECT_EQ(ReadText(dir.File("victim")), "secret");
  EXPECT_FALSE(testing::PathExists(dir.File("nothing")));
}

TEST(RewriteLockTest, SecondLockOnTheSameFileIsBusyUntilTheFirstIsDropped) {
  TempDir dir;
  WriteText(dir.File("bank"), "records");
  {
    RewriteLock first(dir.File("bank"));
    ASSERT_TRUE(first.locked());
    RewriteLock second(dir.File("bank"));
    EXPECT_EQ(second.outcome(), RewriteLock::Outcome::kBusy);
    EXPECT_FALSE(second.fd().is_open());
  }
  EXPECT_TRUE(RewriteLock(dir.File("bank")).locked());
  EXPECT_EQ(ReadText(dir.File("bank")), "records");
}

TEST(RewriteLockTest, MissingFileFailsWithItsError) {
  TempDir dir;
  RewriteLock lock(dir.File("missing"));
  EXPECT_EQ(lock.outcome(), RewriteLock::Outcome::kFailed);
  EXPECT_EQ(lock.error(), ENOENT);
  EXPECT_FALSE(testing::PathExists(dir.File("missing")));
}

}  // namespace
}  // namespace hord
