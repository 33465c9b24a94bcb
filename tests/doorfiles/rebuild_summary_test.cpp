// The batch rebuild's failures, on a fake clock: the retrying layer's error line and its pause
// of three seconds are made, and the pause costs the test nothing.
#include "doorfiles/rebuild_summary.h"

#include <gtest/gtest.h>

#include <string>

#include "dos/dos_files.h"
#include "platform/files/real_file_system.h"
#include "platform/run_main.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "tests/support/unopenable_file.h"

namespace hord {
namespace {

TEST(BatchRebuildTest, AConfigurationThatCannotBeOpenedIsSaidWithItsPauseAndItsCode) {
  testing::TempDir dir;
  const std::string config = dir.File("HORD.CFG");
  ASSERT_TRUE(testing::MakeUnopenableFile(config));
  StartupSettings settings = DefaultStartupSettings();
  settings.retry_count = "1";
  FakeClock clock;
  testing::CapturingSink out;
  testing::CapturingSink err;
  RealFileSystem files;
  Host host(clock, out, err, files, settings);
  DosFiles dos(host);
  const int code =
      RunMain(host, [&] { return RunBatchRebuild(host, dos, FileName::FromHost(config)); });
  EXPECT_EQ(code, 5);
  EXPECT_EQ(out.text, "");
  EXPECT_EQ(err.Lines(), (std::vector<std::string>{
                             " DOS error [ACCESS DENIED] on file [" + config + "] during [OPEN]",
                             "Runtime error 5 at open of " + config + " (access denied)."}));
  EXPECT_GE(clock.slept_ms(), 3000);
}

}  // namespace
}  // namespace hord
