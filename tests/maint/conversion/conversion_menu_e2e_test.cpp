// The conversion menu end to end: the built HordSM in a tmux pane, driven by keys as the operator
// would, and the files it wrote checked byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/maint/conversion/foreign_accounts.h"
#include "tests/support/hordsm_pane.h"
#include "tests/support/records.h"

namespace hord {
namespace {

using testing::Account;
using testing::BytesOf;
using testing::ReadBytes;
using testing::TmuxSession;
using testing::Vaultex;
using testing::WriteRecords;

class ConversionMenuEndToEnd : public testing::HordSMPaneTest {};

TEST_F(ConversionMenuEndToEnd, VaultexImportWritesTheDataBank) {
  std::vector<VaultexRecord> old;
  for (int i = 1; i <= 150; ++i) old.push_back(Vaultex("CALLER " + std::to_string(i), 8225));
  WriteRecords(Path("OLD.DAT"), old);
  TmuxSession pane = Start();
  ASSERT_TRUE(pane.WaitFor("Choice? ( )")) << pane.Screen();
  pane.Keys("c");
  ASSERT_TRUE(pane.WaitFor("The Hoardhouse Conversion Menu")) << pane.Screen();
  pane.Keys("a");
  ASSERT_TRUE(pane.WaitFor("Please Enter Vaultex File Name?")) << pane.Screen();
  pane.Text("old.dat");
  pane.Keys("Enter Enter");
  ASSERT_TRUE(pane.WaitFor("Continue (y/n)? ( )")) << pane.Screen();
  pane.Keys("y");
  ASSERT_TRUE(pane.WaitFor("Conversion Completed!, Strike Any Key To Continue!")) << pane.Screen();
  EXPECT_NE(pane.Screen().find("Converting Vaultex to Hord 2.2, Record #150"), std::string::npos);
  pane.Keys("q");  // answers the message, then leaves the conversion menu
  Quit(pane);

  std::vector<AccountRecord> expected = {AccountRecord::Empty()};
  for (int i = 1; i <= 150; ++i) expected.push_back(Account("CALLER " + std::to_string(i), 8225));
  EXPECT_EQ(ReadBytes(Path("HORD.DAT")), BytesOf(expected));
}

}  // namespace
}  // namespace hord
