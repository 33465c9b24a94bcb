// What a swap stopped at any call leaves beside a file, and what the next run makes of it: the
// names alone must tell the old file of a replacement that happened from a new file that never
// took the name, since their bytes cannot.
#include "platform/files/file_swap.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/files/real_file_system.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using testing::Bytes;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::string Hex(ino_t inode) {
  char text[32];
  std::snprintf(text, sizeof text, "%jx", static_cast<uintmax_t>(inode));
  return text;
}

ino_t InodeOf(const std::string& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_ino;
}

// The folder's files and their bytes.
std::map<std::string, Bytes> Folder(const std::string& path) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    files[entry.path().filename().string()] = ReadBytes(entry.path().string());
  }
  return files;
}

const Bytes kOld = {'o', 'l', 'd'};
const Bytes kNew = {'n', 'e', 'w'};
const Bytes kLastNight = {'b', 'a', 'k'};

struct LeftState {
  const char* what;
  // Makes the state in the folder, with HORD.DAT and HORD.BAK there already.
  std::function<void(const TempDir&)> make;
  bool with_backup;
  std::map<std::string, Bytes> settled;
};

// The old bank at HORD.DAT, whose inode names the leftovers of a swap of it.
std::string LeftName(const TempDir& dir, const char* end) {
  return dir.File("HORD.DAT") + "." + Hex(InodeOf(dir.File("HORD.DAT"))) + end;
}

TEST(SettleLeftSwapsTest, EachStateAStoppedSwapLeavesIsPutRight) {
  const LeftState states[] = {
      {"the new file waiting for the swap",
       [](const TempDir& dir) { WriteBytes(LeftName(dir, ".old"), kNew); },
       true,
       {{"HORD.DAT", kOld}, {"HORD.BAK", kLastNight}}},
      {"a second name of the bank, made before a rename that did not come",
       [](const TempDir& dir) {
         ASSERT_EQ(::link(dir.File("HORD.DAT").c_str(), LeftName(dir, ".old").c_str()), 0);
       },
       true,
       {{"HORD.DAT", kOld}, {"HORD.BAK", kLastNight}}},
      {"a new file that never kept the name",
       [](const TempDir& dir) { WriteBytes(LeftName(dir, ".new"), kNew); },
       true,
       {{"HORD.DAT", kOld}, {"HORD.BAK", kLastNight}}},
      {"the old bank of a swap that happened",
       [](const TempDir& dir) {
         const std::string left = LeftName(dir, ".old");
         ASSERT_EQ(::rename(dir.File("HORD.DAT").c_str(), left.c_str()), 0);
         WriteBytes(dir.File("HORD.DAT"), kNew);
       },
       true,
       {{"HORD.DAT", kNew}, {"HORD.BAK", kOld}}},
      {"the old file of a swap that happened, without a backup",
       [](const TempDir& dir) {
         const std::string left = LeftName(dir, ".old");
         ASSERT_EQ(::rename(dir.File("HORD.DAT").c_str(), left.c_str()), 0);
         WriteBytes(dir.File("HORD.DAT"), kNew);
       },
       false,
       {{"HORD.DAT", kNew}, {"HORD.BAK", kLastNight}}},
      {"a swap put back half way: the new file at the name and at .new, the old at .old",
       [](const TempDir& dir) {
         const std::string old_left = LeftName(dir, ".old");
         const std::string new_left = LeftName(dir, ".new");
         ASSERT_EQ(::rename(dir.File("HORD.DAT").c_str(), old_left.c_str()), 0);
         WriteBytes(dir.File("HORD.DAT"), kNew);
         ASSERT_EQ(::link(dir.File("HORD.DAT").c_str(), new_left.c_str()), 0);
       },
       true,
       {{"HORD.DAT", kNew}, {"HORD.BAK", kOld}}},
      {"a name of the pattern for another file",
       [](const TempDir& dir) { WriteBytes(dir.File("HORD.DATA.1f.old"), kNew); },
       true,
       {{"HORD.DAT", kOld}, {"HORD.BAK", kLastNight}, {"HORD.DATA.1f.old", kNew}}},
  };
  RealFileSystem files;
  for (const LeftState& state : states) {
    TempDir dir;
    WriteBytes(dir.File("HORD.DAT"), kOld);
    WriteBytes(dir.File("HORD.BAK"), kLastNight);
    state.make(dir);
    std::string failed;
    const SwapNames names{dir.File("HORD.DAT"), state.with_backup ? dir.File("HORD.BAK") : ""};
    EXPECT_TRUE(SettleLeftSwaps(files, names, failed).ok()) << state.what << ": " << failed;
    EXPECT_EQ(Folder(dir.path()), state.settled) << state.what;
    struct stat bank {};
    ::stat(dir.File("HORD.DAT").c_str(), &bank);
    EXPECT_EQ(bank.st_nlink, 1u) << state.what;
  }
}

// A leftover another program has open may be a live swap's: it is left alone.
TEST(SettleLeftSwapsTest, ALeftoverSomeoneHasOpenIsLeft) {
  TempDir dir;
  WriteBytes(dir.File("HORD.DAT"), kOld);
  const std::string waiting = LeftName(dir, ".old");
  WriteBytes(waiting, kNew);
  const int held = ::open(waiting.c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  RealFileSystem files;
  std::string failed;
  EXPECT_TRUE(SettleLeftSwaps(files, {dir.File("HORD.DAT"), ""}, failed).ok());
  EXPECT_EQ(ReadBytes(waiting), kNew);
  ::close(held);
  EXPECT_TRUE(SettleLeftSwaps(files, {dir.File("HORD.DAT"), ""}, failed).ok());
  EXPECT_FALSE(std::filesystem::exists(waiting));
}

}  // namespace
}  // namespace hord
