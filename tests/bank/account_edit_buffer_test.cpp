// The editor's edit of one account across passes of its form, saved beside a door.
#include "bank/account_edit_buffer.h"

#include <gtest/gtest.h>

#include "tests/support/real_files.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

TEST(AccountEditBufferTest, EditsOfEveryPassAreTheOperatorsAndTheDoorsOtherFieldsStay) {
  testing::TempDir dir;
  const std::string path = dir.File("HORD.DAT");
  testing::WriteRecords(path, {AccountRecord::Empty(), testing::LiveAccount("ANN", "261201", 10)});
  DataBank bank(testing::RealFiles(), FileName::FromHost(path));
  bank.GoTo(1);
  bank.ReadCurrent();
  AccountEditBuffer edit(bank);
  // A first pass, kept on screen (a save the door's lock refused, say), then a second.
  bank.record().SetTimeBalance(50);
  edit.Settle();
  edit.Begin();
  bank.record().SetByteBalance(700);
  edit.Settle();
  AccountRecord door = testing::ReadRecords<AccountRecord>(path).at(1);
  door.SetTimeStored(9);
  testing::WriteRecords(path, {AccountRecord::Empty(), door});
  ASSERT_EQ(edit.Save(), RecordWrite::kWritten);
  const AccountRecord saved = testing::ReadRecords<AccountRecord>(path).at(1);
  EXPECT_EQ(saved.TimeBalance(), 50);
  EXPECT_EQ(saved.ByteBalance(), 700);
  EXPECT_EQ(saved.TimeStored(), 9);
  // The save starts the edit again: the door's next write of a field edited before stays.
  door = saved;
  door.SetTimeBalance(60);
  testing::WriteRecords(path, {AccountRecord::Empty(), door});
  bank.record().SetBytesUsed(3);
  edit.Settle();
  ASSERT_EQ(edit.Save(), RecordWrite::kWritten);
  EXPECT_EQ(testing::ReadRecords<AccountRecord>(path).at(1).TimeBalance(), 60);
}

}  // namespace
}  // namespace hord
