// The fault-injecting file system the sweeps stand on: what a power cut keeps, and how the
// chosen call fails.
#include "tests/support/faulty_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "platform/files/file_descriptor.h"
#include "platform/files/file_ops.h"
#include "platform/files/real_file_system.h"
#include "tests/faults/shared_host.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using testing::Fault;
using testing::FaultyFileSystem;
using testing::ReadText;
using testing::TempDir;
using testing::WriteText;

// A folder holding OLD ("old"), watched by a faulty file system.
struct Watched {
  Watched() {
    WriteText(dir.File("OLD"), "old");
    faulty.Watch(dir.path());
  }

  // `name` written with `text` through the faulty file system, and put on the disk when `sync`
  // says so (its folder's entry is not).
  void Make(const std::string& name, const std::string& text, bool sync = true) {
    FileDescriptor file;
    ASSERT_TRUE(
        faulty.Open(dir.File(name), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600, file).ok());
    ASSERT_TRUE(file.WriteAll(text.data(), text.size()).complete(text.size()));
    if (sync) {
      ASSERT_TRUE(file.Sync().ok());
    }
  }
  void SyncFolder() { ASSERT_TRUE(SyncFolderOf(faulty, dir.File("OLD")).ok()); }

  TempDir dir;
  RealFileSystem real;
  FaultyFileSystem faulty{real};
};

// What is on the disk after the power goes: each case does some calls, then the power is cut.
TEST(FaultyFileSystemTest, APowerCutKeepsOnlyWhatWasSynced) {
  struct Case {
    const char* what;
    std::function<void(Watched&)> calls;
    std::set<std::string> names;
    const char* old_text;  // what OLD holds afterwards
  } cases[] = {
      {"a new file synced, its folder not", [](auto& t) { t.Make("NEW", "new"); }, {"OLD"}, "old"},
      {"a new file and its folder synced",
       [](auto& t) {
         t.Make("NEW", "new");
         t.SyncFolder();
       },
       {"NEW", "OLD"},
       "old"},
      {"a rename over the old file, the folder not synced",
       [](auto& t) {
         t.Make("NEW", "new");
         ASSERT_TRUE(t.faulty.Rename(t.dir.File("NEW"), t.dir.File("OLD")).ok());
       },
       {"OLD"},
       "old"},
      {"a rename over the old file, the folder synced",
       [](auto& t) {
         t.Make("NEW", "new");
         ASSERT_TRUE(t.faulty.Rename(t.dir.File("NEW"), t.dir.File("OLD")).ok());
         t.SyncFolder();
       },
       {"OLD"},
       "new"},
      {"the old file written in place, not synced",
       [](auto& t) { t.Make("OLD", "changed", false); },
       {"OLD"},
       "old"},
      {"the old file written in place and synced",
       [](auto& t) { t.Make("OLD", "changed"); },
       {"OLD"},
       "changed"},
  };
  for (const Case& c : cases) {
    Watched t;
    c.calls(t);
    t.faulty.LoseUnsynced();
    EXPECT_EQ(testing::Entries(t.dir.path()), c.names) << c.what;
    EXPECT_EQ(ReadText(t.dir.File("OLD")), c.old_text) << c.what;
  }
}

TEST(FaultyFileSystemTest, TheArmedCallFailsAsChosen) {
  TempDir dir;
  WriteText(dir.File("OLD"), "old");
  RealFileSystem real;
  FaultyFileSystem faulty(real);
  struct stat info;
  faulty.Arm(Fault::kError, 2, ENOSPC);
  EXPECT_TRUE(faulty.PathStatus(dir.File("OLD"), info).ok());
  EXPECT_EQ(faulty.PathStatus(dir.File("OLD"), info).error, ENOSPC);
  EXPECT_TRUE(faulty.PathStatus(dir.File("OLD"), info).ok());  // once only

  FaultyFileSystem cut(real);
  cut.Arm(Fault::kPowerCut, 1);
  EXPECT_EQ(cut.PathStatus(dir.File("OLD"), info).error, EIO);
  EXPECT_EQ(cut.PathStatus(dir.File("OLD"), info).error, EIO);  // and every call after it
  EXPECT_TRUE(cut.power_cut());

  FaultyFileSystem short_write(real);
  FileDescriptor file;
  ASSERT_TRUE(short_write.Open(dir.File("OLD"), O_WRONLY | O_CLOEXEC, file).ok());
  short_write.Arm(Fault::kShortWrite, short_write.calls() + 1);
  EXPECT_EQ(short_write.Write(file.get(), "abcd", 4).moved, 2);
  EXPECT_EQ(short_write.Write(file.get(), "cd", 2).moved, 2);  // the next one is whole
}

}  // namespace
}  // namespace hord
