// Our own programs beside another program that holds a write lease on the data bank (HordSort
// replacing it, a door's tool): each open is refused while the lease is broken, and the program
// waits and then does its work instead of stopping with "access denied". The lease holder lets
// go only once it has seen the program's open try to break it, so every run below meets the
// lease, however the machine is loaded.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/support/records.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using testing::ChildProcess;
using testing::RunResult;
using testing::TempDir;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

constexpr char kConfig[] =
    "HANDSHAKE\r\nHORD.DAT\r\nHORD.TBL\r\nHORDW\r\nHORDC\r\nHORDHLP\r\nY\r\nY\r\nY\r\n"
    "HORD.SUM\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";

struct LeasedRun {
  const char* name;
  const char* program;
  std::vector<std::string> arguments;  // in the folder of the bank
  // What it says as it begins to wait, around the holder: "process 4242 (hord_test_door)" where
  // /proc/locks still showed the lease when it looked, else "another program".
  const char* waiting;
  const char* for_what;
  bool on_errors;  // said on standard error, else on standard output
};

void PrintTo(const LeasedRun& run, std::ostream* out) { *out << run.name; }

class LeaseWaitsTest : public ::testing::TestWithParam<LeasedRun> {
 protected:
  LeaseWaitsTest() {
    testing::WriteBytes(dir_.File("HORD.DAT"), testing::BytesOf(testing::ManyAccounts(300)));
    testing::WriteText(dir_.File("HORD.CFG"), kConfig);
  }
  TempDir dir_;
};

TEST_P(LeaseWaitsTest, WaitsForTheLeaseAndThenDoesItsWork) {
  const LeasedRun& run = GetParam();
  ChildProcess lease = testing::StartProgram(TEST_DOOR_PATH, {dir_.File("HORD.DAT"), "lease"});
  ASSERT_TRUE(lease.ReadOutputUntil("ready\n"));
  const std::string holder = "process " + std::to_string(lease.pid()) + " (hord_test_door)";
  ChildProcess program =
      testing::StartProgram(run.program, run.arguments, {.working_directory = dir_.path()});
  // Its open has met the lease: the holder is told to let go.
  EXPECT_TRUE(lease.ReadOutputUntil("broken\n"));
  lease.Signal(SIGTERM);
  EXPECT_EQ(lease.Wait().exit_code, 0);
  const RunResult done = program.Wait();
  EXPECT_EQ(done.exit_code, 0) << done.output << done.errors;
  EXPECT_FALSE(Has(done.errors, "Runtime error")) << done.errors;
  const std::string& said = run.on_errors ? done.errors : done.output;
  EXPECT_TRUE(Has(said, run.waiting + holder + run.for_what) ||
              Has(said, run.waiting + std::string("another program") + run.for_what))
      << said;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, LeaseWaitsTest,
    ::testing::Values(LeasedRun{"HordList",
                                HORDLIST_PATH,
                                {"HORD.DAT"},
                                "Waiting up to 60 seconds for HORD.DAT: ",
                                " is replacing it just now.",
                                true},
                      LeasedRun{"HordListCheck",
                                HORDLIST_PATH,
                                {"--check", "HORD.DAT"},
                                "Waiting up to 60 seconds for HORD.DAT: ",
                                " is replacing it just now.",
                                true},
                      LeasedRun{"SummaryRebuild",
                                HORDSM_PATH,
                                {"HORD.CFG", "/SUMARY"},
                                "Waiting up to 60 seconds for HORD.DAT: ",
                                " is replacing it just now.",
                                false},
                      LeasedRun{"HordSort",
                                HORDSORT_PATH,
                                {"HORD.DAT", "/WAIT:120"},
                                "Waiting up to 120 seconds for HORD.DAT: ",
                                " is replacing it just now (it holds a lease on it).",
                                false}),
    [](const ::testing::TestParamInfo<LeasedRun>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hord
