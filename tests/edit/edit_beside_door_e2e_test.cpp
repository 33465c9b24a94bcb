// The built HordEdit beside the test door: an export of a thousand changed accounts applied
// while the door rewrites another field and appends callers, under each kind of lock the door
// takes, and a relative set made on the value the door wrote while it was waited for.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bank/account_record.h"
#include "tests/edit/edit_fixture.h"
#include "tests/support/run_program.h"

namespace hord {
namespace {

using testing::ReadRecords;
using testing::RunProgram;
using testing::StartProgram;

constexpr int kAccounts = 1000;
constexpr int kDoorRecord = 500;  // the record the door rewrites again and again
constexpr int kDoorWrites = 2000;
constexpr int kAppended = 200;

testing::ChildProcess StartDoor(const std::string& locks, const std::string& bank,
                                std::vector<std::string> command) {
  command.insert(command.begin(), {"--locks=" + locks, bank});
  return StartProgram(TEST_DOOR_PATH, command);
}

std::vector<AccountRecord> Callers() {
  std::vector<AccountRecord> records = {AccountRecord::Empty()};
  for (int i = 1; i <= kAccounts; ++i) {
    records.push_back(testing::LiveAccount("CALLER" + std::to_string(i), "261201", 5, 0));
  }
  return records;
}

class EditBesideDoorTest : public ::testing::Test, public testing::EditFixture {
 protected:
  // BEFORE.csv made by HordList, and AFTER.csv with every byte balance 777.
  void ExportAndChangeByteBalances() {
    const testing::RunResult export_run = RunProgram(HORDLIST_PATH, {"--csv", bank()});
    ASSERT_EQ(export_run.exit_code, 0) << export_run.errors;
    WriteText("BEFORE.csv", export_run.output);
    const size_t balance = testing::ColumnOf(export_run.output, "byte_balance");
    const size_t deleted = testing::ColumnOf(export_run.output, "deleted");
    WriteText("AFTER.csv", Edited(export_run.output, [&](int, std::vector<std::string>& cells) {
                if (cells[deleted] == "false") cells[balance] = "777";
              }));
  }

  testing::RunResult Apply() {
    return RunProgram(HORDEDIT_PATH, {bank(), file("BEFORE.csv"), file("AFTER.csv")});
  }
};

TEST_F(EditBesideDoorTest, EveryChangeAndEveryDoorWriteAndCallerIsKept) {
  for (const std::string locks : {"record", "flock", "none"}) {
    SCOPED_TRACE(locks);
    Store(Callers());
    ExportAndChangeByteBalances();
    testing::ChildProcess rewriting = StartDoor(
        locks, bank(), {"rewrite", std::to_string(kDoorRecord), std::to_string(kDoorWrites)});
    testing::ChildProcess appending =
        StartDoor(locks, bank(), {"append", "NEWCOMER", std::to_string(kAppended)});
    ASSERT_TRUE(rewriting.ReadOutputUntil("ready"));
    ASSERT_TRUE(appending.ReadOutputUntil("ready"));
    const testing::RunResult applied = Apply();
    EXPECT_EQ(applied.exit_code, 0) << applied.errors;
    EXPECT_EQ(rewriting.Wait().exit_code, 0);
    EXPECT_EQ(appending.Wait().exit_code, 0);
    if (locks == "none") {
      // A door without locks writes its whole record from a read of its own, which may be
      // older than HordEdit's write; the same command again finishes the job.
      const testing::RunResult rerun = Apply();
      EXPECT_EQ(rerun.exit_code, 0) << rerun.errors;
    }
    const std::vector<AccountRecord> stored = Stored();
    ASSERT_EQ(stored.size(), static_cast<size_t>(kAccounts + 1 + kAppended));
    int appended = 0;
    for (size_t i = 1; i < stored.size(); ++i) {
      if (stored[i].Name().starts_with("NEWCOMER")) {
        ++appended;
        continue;
      }
      ASSERT_EQ(stored[i].ByteBalance(), 777) << stored[i].Name();
      ASSERT_EQ(stored[i].TimeBalance(), i == kDoorRecord ? kDoorWrites : 5) << stored[i].Name();
    }
    EXPECT_EQ(appended, kAppended);
  }
}

TEST_F(EditBesideDoorTest, ARelativeSetAddsToWhatTheDoorWroteWhileItWaited) {
  Store({AccountRecord::Empty(), testing::LiveAccount("FIRST", "261201", 10),
         testing::LiveAccount("CALLER", "261201", 10)});
  // The door holds CALLER's record: HordEdit changes FIRST and then waits for it.
  testing::ChildProcess holding = StartDoor("record", bank(), {"hold", "2"});
  ASSERT_TRUE(holding.ReadOutputUntil("ready"));
  testing::ChildProcess edit = StartProgram(
      HORDEDIT_PATH, {bank(), "set", "--where", "time_balance>=0", "time_balance+=30"});
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Stored()[1].TimeBalance() != 40 && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(Stored()[1].TimeBalance(), 40);
  // Meanwhile the caller's session writes the balance (a door of no locks gets past the hold).
  const testing::RunResult session =
      RunProgram(TEST_DOOR_PATH, {"--locks=none", bank(), "rewrite", "2", "7"});
  ASSERT_EQ(session.exit_code, 0) << session.errors;
  holding.Signal(SIGTERM);
  EXPECT_EQ(holding.Wait().exit_code, 0);
  const testing::RunResult edited = edit.Wait();
  EXPECT_EQ(edited.exit_code, 0) << edited.errors;
  EXPECT_EQ(Stored()[2].TimeBalance(), 37);  // the door's 7 and HordEdit's 30
  EXPECT_NE(edited.output.find("~ CALLER: TimeBalance 7 -> 37"), std::string::npos)
      << edited.output;
}

TEST_F(EditBesideDoorTest, ARunKilledMidwayAndRunAgainLeavesWhatOneCleanRunLeaves) {
  std::vector<AccountRecord> callers = Callers();
  callers.resize(11);
  Store(callers);
  const testing::Bytes original = testing::ReadBytes(bank());
  ExportAndChangeByteBalances();
  // The bank one clean run makes.
  ASSERT_EQ(Apply().exit_code, 0);
  const testing::Bytes clean = testing::ReadBytes(bank());
  testing::WriteBytes(bank(), original);
  // Killed while it waits for the record the door holds, half of the accounts written.
  testing::ChildProcess holding = StartDoor("record", bank(), {"hold", "6"});
  ASSERT_TRUE(holding.ReadOutputUntil("ready"));
  testing::ChildProcess edit =
      StartProgram(HORDEDIT_PATH, {bank(), file("BEFORE.csv"), file("AFTER.csv")});
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Stored()[5].ByteBalance() != 777 && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(Stored()[5].ByteBalance(), 777);
  edit.Signal(SIGKILL);
  EXPECT_EQ(edit.Wait().signal, SIGKILL);
  holding.Signal(SIGTERM);
  EXPECT_EQ(holding.Wait().exit_code, 0);
  EXPECT_EQ(Stored()[6].ByteBalance(), 0);
  const testing::RunResult rerun = Apply();
  EXPECT_EQ(rerun.exit_code, 0) << rerun.errors;
  EXPECT_EQ(testing::ReadBytes(bank()), clean);
  // And the files swapped undo it.
  const testing::RunResult undo =
      RunProgram(HORDEDIT_PATH, {bank(), file("AFTER.csv"), file("BEFORE.csv")});
  EXPECT_EQ(undo.exit_code, 0) << undo.errors;
  EXPECT_EQ(testing::ReadBytes(bank()), original);
}

}  // namespace
}  // namespace hord
