// Files made on a shared host: exclusive and private from their creation, never through a
// name someone else put there; and the lock that keeps two rewrites of one file apart.
#include "platform/files/new_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/host_open.h"
#include "platform/files/real_file_system.h"
#include "platform/files/rewrite_lock.h"
#include "platform/runtime_error.h"
#include "tests/support/scoped_umask.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

RealFileSystem files;  // this host's: it holds no state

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
  FileDescriptor fd;
  ASSERT_TRUE(CreateNewFile(files, dir.File("new"), O_WRONLY, fd).ok());
  ASSERT_TRUE(fd.is_open());
  EXPECT_EQ(ModeOf(dir.File("new")), 0600u);
}

TEST(NewFileTest, TakesItsFinalModeThroughTheDescriptor) {
  TempDir dir;
  ScopedUmask strict(077);  // the mode given is the mode the file gets
  FileDescriptor fd;
  ASSERT_TRUE(CreateNewFile(files, dir.File("new"), O_WRONLY, fd, 0644).ok());
  ASSERT_TRUE(fd.is_open());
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
    FileDescriptor fd;
    EXPECT_EQ(CreateNewFile(files, dir.File(name), O_WRONLY, fd).error, EEXIST) << name;
    EXPECT_FALSE(fd.is_open()) << name;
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

  FileDescriptor old;
  EXPECT_TRUE(CreateOrEmpty(files, dir.File("old"), FileAccess::kWrite, kPrivateMode, old).ok());
  EXPECT_TRUE(old.is_open());
  EXPECT_EQ(ReadText(dir.File("old")), "");
  EXPECT_EQ(ModeOf(dir.File("old")), 0640u);

  FileDescriptor fresh;
  EXPECT_TRUE(CreateOrEmpty(files, dir.File("fresh"), FileAccess::kWrite, 0644, fresh).ok());
  EXPECT_TRUE(fresh.is_open());
  EXPECT_EQ(ModeOf(dir.File("fresh")), 0644u);

  for (const char* name : {"link", "dangling"}) {
    FileDescriptor refused;
    EXPECT_EQ(CreateOrEmpty(files, dir.File(name), FileAccess::kWrite, kPrivateMode, refused).code,
              kAccessDenied)
        << name;
    EXPECT_FALSE(refused.is_open()) << name;
  }
  EXPECT_EQ(ReadText(dir.File("victim")), "secret");
  EXPECT_FALSE(testing::PathExists(dir.File("nothing")));
}

TEST(RewriteLockTest, SecondLockOnTheSameFileIsBusyUntilTheFirstIsDropped) {
  TempDir dir;
  WriteText(dir.File("bank"), "records");
  {
    RewriteLock first(files, dir.File("bank"));
    ASSERT_TRUE(first.locked());
    RewriteLock second(files, dir.File("bank"));
    EXPECT_EQ(second.outcome(), RewriteLock::Outcome::kBusy);
    EXPECT_FALSE(second.fd().is_open());
  }
  EXPECT_TRUE(RewriteLock(files, dir.File("bank")).locked());
  EXPECT_EQ(ReadText(dir.File("bank")), "records");
}

TEST(RewriteLockTest, MissingFileFailsWithItsError) {
  TempDir dir;
  RewriteLock lock(files, dir.File("missing"));
  EXPECT_EQ(lock.outcome(), RewriteLock::Outcome::kFailed);
  EXPECT_EQ(lock.error(), ENOENT);
  EXPECT_FALSE(testing::PathExists(dir.File("missing")));
}

}  // namespace
}  // namespace hord
