// The account editor end to end: the built HordSM in a tmux pane, driven as an operator at a
// terminal would, and the bytes it leaves in the data bank.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bank/account_record.h"
#include "tests/support/hordsm_pane.h"
#include "tests/support/records.h"

namespace hord {
namespace {

using ::hord::testing::Account;
using ::hord::testing::BytesOf;
using ::hord::testing::ReadBytes;
using ::hord::testing::TmuxSession;

class AccountEditorEndToEnd : public testing::HordSMPaneTest {};

TEST_F(AccountEditorEndToEnd, AddAnAccountTypeAPasswordAndABalanceAndSaveIt) {
  TmuxSession tmux = Start();
  ASSERT_TRUE(tmux.WaitFor("Choice? ( )")) << tmux.Screen();
  tmux.Keys("a");
  ASSERT_TRUE(tmux.WaitFor("Record #1/1")) << tmux.Screen();
  tmux.Keys("F2");
  ASSERT_TRUE(tmux.WaitFor("Enter Users Name")) << tmux.Screen();
  tmux.Keys("joe Enter");
  ASSERT_TRUE(tmux.WaitFor("(JOE) Not Found, Add It (y/n)? ( )")) << tmux.Screen();
  tmux.Keys("y");
  ASSERT_TRUE(tmux.WaitFor("Record #2/2")) << tmux.Screen();
  // Down twice to the password, twice more to the time balance.
  tmux.Keys("Down Down secret Down Down 250");
  ASSERT_TRUE(tmux.WaitFor("Time Balance 250")) << tmux.Screen();
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitFor("Save Change's (y/n)? ( )")) << tmux.Screen();
  tmux.Keys("y");
  ASSERT_TRUE(tmux.WaitFor("Choice? ( )")) << tmux.Screen();
  tmux.Keys("q");
  // Only once the program has ended may the session go, or its end would hang up on a program
  // still saving.
  const std::optional<int> code = tmux.WaitForExit();
  ASSERT_TRUE(code.has_value()) << tmux.Screen();
  EXPECT_EQ(*code, 0);

  AccountRecord joe = Account("JOE", 250);
  joe.SetPassword("SECRET");
  EXPECT_EQ(ReadBytes(Path("HORD.DAT")), BytesOf({AccountRecord::Empty(), joe}));
}

}  // namespace
}  // namespace hord
