// The account editor end to end: the built HordSM in a tmux pane, driven as an operator at a
// terminal would, and the bytes it leaves in the data bank.
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <string>
#include <vector>

#include "bank/account_record.h"
#include "tests/support/hordsm_pane.h"
#include "tests/support/records.h"
#include "tests/support/run_program.h"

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

// Another program replacing the bank holds a write lease on it when the operator saves: the
// editor waits (saying so on the status line: "Waiting up to 5 seconds for HORD.DAT: another
// program is replacing it just now") and saves once the lease is let go.
TEST_F(AccountEditorEndToEnd, ASaveWaitsForAProgramReplacingTheBankAndThenSaves) {
  testing::WriteRecords(Path("HORD.DAT"), {Account("ANN", 10), Account("BOB", 20)});
  TmuxSession tmux = Start();
  ASSERT_TRUE(tmux.WaitFor("Choice? ( )")) << tmux.Screen();
  tmux.Keys("a");
  ASSERT_TRUE(tmux.WaitFor("Record #1/2")) << tmux.Screen();
  tmux.Keys("Down Down Down Down 50 PageDown");
  ASSERT_TRUE(tmux.WaitFor("Save Change's (y/n)? ( )")) << tmux.Screen();
  testing::ChildProcess lease = testing::StartProgram(TEST_DOOR_PATH, {Path("HORD.DAT"), "lease"});
  ASSERT_TRUE(lease.ReadOutputUntil("ready\n"));
  tmux.Keys("y");
  // The save's open met the lease; let go at once, well within the screen's wait.
  EXPECT_TRUE(lease.ReadOutputUntil("broken\n"));
  lease.Signal(SIGTERM);
  EXPECT_EQ(lease.Wait().exit_code, 0);
  ASSERT_TRUE(tmux.WaitFor("Record #2/2")) << tmux.Screen();
  tmux.Keys("Escape");
  Quit(tmux);
  EXPECT_EQ(ReadBytes(Path("HORD.DAT")), BytesOf({Account("ANN", 50), Account("BOB", 20)}));
}

}  // namespace
}  // namespace hord
