/*
 * Runs WorkFile against real files in a temporary folder, checking the file's mode, its record
 * order and its erasure. The tests first write an empty data bank, since WorkFile is given that
 * path beside its own. The later two close WorkFile's scope before looking at the folder.
 */
#include "sort/work_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/files/real_file_system.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

RealFileSystem files;  // this host's: it holds no state

using testing::LiveAccount;
using testing::NamesIn;
using testing::PathExists;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

class WorkFileTest : public ::testing::Test {
 protected:
  std::string bank() const { return dir_.File("hord.dat"); }
  std::string work() const { return dir_.File("hord.$$$"); }
  TempDir dir_;
};

TEST_F(WorkFileTest, IsMadeWithTheDataBanksPermissionsBeforeAnyRecordIsInIt) {
  WriteBytes(bank(), {});
  ASSERT_EQ(::chmod(bank().c_str(), 0600), 0);
  WorkFile file(files, work(), bank());
  struct stat info;
  ASSERT_EQ(::stat(work().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(info.st_size, 0);
}

TEST_F(WorkFileTest, WritesEveryRecordInOrderAcrossBlocks) {
  WriteBytes(bank(), {});
  std::vector<std::string> names;
  {
    WorkFile file(files, work(), bank());
    // One record more than two full writes, so the last block is a partial one.
    for (size_t i = 0; i < 2 * WorkFile::kRecordsPerWrite + 1; ++i) {
      names.push_back("USER " + std::to_string(i));
      file.Append(LiveAccount(names.back()));
    }
    file.Finish();
  }
  EXPECT_EQ(NamesIn(ReadBytes(work())), names);
}

TEST_F(WorkFileTest, UnfinishedWorkFileIsErased) {
  WriteBytes(bank(), {});
  {
    WorkFile file(files, work(), bank());
    // Finish is left out on purpose: leaving the scope must then remove the file.
    file.Append(LiveAccount("A A"));
  }
  EXPECT_FALSE(PathExists(work()));
}

}  // namespace
}  // namespace hord
