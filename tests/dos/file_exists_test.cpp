/*
 * Checks that `FileExists` says yes to files alone, unlike `DosExists`, which also accepts
 * folders.
 */
#include "dos/file_exists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/files/real_file_system.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

RealFileSystem files;  // this host's: it holds no state

// Mode 0 takes away all permissions, so the answer must not depend on being able to open the file.
// An empty name is simply not found.
TEST(FileExistsTest, FilesOnlyWhateverTheirPermissions) {
  testing::TempDir dir;
  testing::WriteText(dir.File("hidden"), "x");
  ::chmod(dir.File("hidden").c_str(), 0);
  EXPECT_TRUE(FileExists(files, FileName::FromHost(dir.File("hidden"))));
  EXPECT_TRUE(FileExists(files, FileName::FromHost(dir.File("HIDDEN"))));  // case as DOS ignores it
  EXPECT_FALSE(FileExists(files, FileName::FromHost(dir.path())));
  EXPECT_FALSE(FileExists(files, FileName::FromHost(dir.File("missing"))));
  EXPECT_FALSE(FileExists(files, FileName::FromHost("")));
}

}  // namespace
}  // namespace hord
