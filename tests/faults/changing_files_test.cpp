// The door may remove, shorten or grow the data bank between two operations: each operation
// sees the file as it is then, and none writes where no record is.
#include <gtest/gtest.h>
#include <unistd.h>

#include "bank/data_bank.h"
#include "platform/files/real_file_system.h"
#include "platform/runtime_error.h"
#include "tests/support/records.h"
#include "tests/support/run_time_code.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

RealFileSystem files;  // this host's: it holds no state

using testing::BytesOf;
using testing::ManyAccounts;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(ChangingFilesTest, ShortenedBankRefusesToReadOrWritePastItsEnd) {
  TempDir dir;
  std::vector<uint8_t> ten = BytesOf(ManyAccounts(10));
  WriteBytes(dir.File("HORD.DAT"), ten);
  DataBank bank(files, FileName::FromHost(dir.File("HORD.DAT")));
  bank.GoTo(8);
  bank.ReadCurrent();
  std::vector<uint8_t> three(ten.begin(), ten.begin() + 3 * AccountRecord::kSize);
  WriteBytes(dir.File("HORD.DAT"), three);
  EXPECT_EQ(testing::RunTimeCodeOf([&] { bank.ReadCurrent(); }), kDiskReadError);
  EXPECT_EQ(testing::RunTimeCodeOf([&] { (void)bank.WriteCurrent(); }), kDiskReadError);
  EXPECT_EQ(ReadBytes(dir.File("HORD.DAT")), three);  // no gap filled, nothing appended
}

TEST(ChangingFilesTest, RemovedBankIsFileNotFoundAndGrownBankIsSeen) {
  TempDir dir;
  WriteBytes(dir.File("HORD.DAT"), BytesOf(ManyAccounts(3)));
  DataBank bank(files, FileName::FromHost(dir.File("HORD.DAT")));
  ::unlink(dir.File("HORD.DAT").c_str());
  EXPECT_EQ(testing::RunTimeCodeOf([&] { bank.ReadCurrent(); }), kFileNotFound);
  WriteBytes(dir.File("HORD.DAT"), BytesOf(ManyAccounts(12)));
  bank.ReadCurrent();
  EXPECT_EQ(bank.LastIndex(), 11);
  EXPECT_TRUE(bank.FindByName("CALLER87109 NUMBER11"));
  EXPECT_EQ(bank.CurrentIndex(), 11);
}

}  // namespace
}  // namespace hord
