// The built programs killed at moments spread over their run: the files they work on are
// always whole, either as they were or as the run would have left them.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <algorithm>

#include "tests/support/records.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using testing::BytesOf;
using testing::ManyAccounts;
using testing::PathExists;
using testing::ReadBytes;
using testing::ReadText;
using testing::RunOptions;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteBytes;
using testing::WriteText;

int64_t MsSince(const timeval& start) {
  timeval now;
  ::gettimeofday(&now, nullptr);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_usec - start.tv_usec) / 1000;
}

// How long a whole run takes here, and the files it leaves.
struct Reference {
  int64_t duration_ms;
  std::vector<uint8_t> result;
  std::vector<uint8_t> purged;  // what the run adds to the purge record
};

constexpr int kKills = 16;

bool EndsWith(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& end) {
  return bytes.size() >= end.size() && std::equal(end.rbegin(), end.rend(), bytes.rbegin());
}

TEST(InterruptedProgramsTest, HordSortKilledAtAnyMomentLeavesAWholeBankAndTheBackup) {
  const std::vector<uint8_t> original = BytesOf(ManyAccounts(4000));
  // Half of the accounts were last on more than five days ago, or all of them after 2026.
  const std::vector<std::string> arguments = {"HORD.DAT", "/SORTBUF:0", "/DAYS:5"};
  auto run_in = [&](const TempDir& dir, RunOptions options = {}) {
    std::vector<std::string> in_dir = arguments;
    in_dir[0] = dir.File("HORD.DAT");
    return RunProgram(HORDSORT_PATH, in_dir, options);
  };
  Reference reference;
  {
    TempDir dir;
    WriteBytes(dir.File("HORD.DAT"), original);
    timeval start;
    ::gettimeofday(&start, nullptr);
    ASSERT_EQ(run_in(dir).exit_code, 0);
    reference = {std::max<int64_t>(MsSince(start), 1), ReadBytes(dir.File("HORD.DAT")),
                 ReadBytes(dir.File("HORD.PRG"))};
    ASSERT_NE(reference.result, original);
    ASSERT_FALSE(reference.purged.empty());
  }
  for (int k = 0; k < kKills; ++k) {
    for (bool hard : {true, false}) {
      TempDir dir;
      WriteBytes(dir.File("HORD.DAT"), original);
      RunOptions options;
      int at = static_cast<int>(reference.duration_ms * k / kKills);
      if (hard) {
        options.kill_after = std::chrono::milliseconds(at);
      } else {
        options.signal_after = std::chrono::milliseconds(at);
      }
      run_in(dir, options);

      SCOPED_TRACE(std::string(hard ? "SIGKILL" : "SIGTERM") + " after " + std::to_string(at) +
                   " ms");
      ASSERT_TRUE(PathExists(dir.File("HORD.DAT")));
      std::vector<uint8_t> bank = ReadBytes(dir.File("HORD.DAT"));
      EXPECT_TRUE(bank == original || bank == reference.result);
      if (PathExists(dir.File("HORD.BAK"))) {
        EXPECT_EQ(ReadBytes(dir.File("HORD.BAK")), original);
      }
      // Every purged account is still in the bank, or in the purge record.
      const bool rotated = bank == reference.result;
      if (rotated) {
        EXPECT_EQ(ReadBytes(dir.File("HORD.PRG")), reference.purged);
      }
      // The next run mends whatever the kill left: a stale work file goes, the sort is redone.
      ASSERT_EQ(run_in(dir).exit_code, 0);
      EXPECT_EQ(ReadBytes(dir.File("HORD.DAT")), reference.result);
      EXPECT_FALSE(PathExists(dir.File("HORD.$$$")));
      // A rerun adds its own whole records after whatever the stopped one had added.
      const std::vector<uint8_t> record = ReadBytes(dir.File("HORD.PRG"));
      EXPECT_TRUE(rotated ? record == reference.purged : EndsWith(record, reference.purged));
      EXPECT_EQ(record.size() % 121, 0u);
    }
  }
}

TEST(InterruptedProgramsTest, BatchRebuildKilledAtAnyMomentLeavesTheOldOrTheNewSummary) {
  const std::vector<uint8_t> bank = BytesOf(ManyAccounts(20000));
  const std::string old_summary =
      "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n\r\n\r\n\r\n\r\n";
  const std::string config =
      "HANDSHAKE\r\nHORD.DAT\r\nHORD.TBL\r\nHORDW\r\nHORDC\r\nHORDHLP\r\nY\r\nY\r\nY\r\n"
      "HORD.SUM\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
  auto fill = [&](const TempDir& dir) {
    WriteText(dir.File("HORD.CFG"), config);
    WriteBytes(dir.File("HORD.DAT"), bank);
    WriteText(dir.File("HORD.SUM"), old_summary);
  };
  Reference reference;
  std::string new_summary;
  {
    TempDir dir;
    fill(dir);
    RunOptions options;
    options.working_directory = dir.path();
    timeval start;
    ::gettimeofday(&start, nullptr);
    ASSERT_EQ(RunProgram(HORDSM_PATH, {"HORD.CFG", "/SUMARY"}, options).exit_code, 0);
    reference.duration_ms = std::max<int64_t>(MsSince(start), 1);
    new_summary = ReadText(dir.File("HORD.SUM"));
    ASSERT_NE(new_summary, old_summary);
  }
  for (int k = 0; k < kKills; ++k) {
    TempDir dir;
    fill(dir);
    RunOptions options;
    options.working_directory = dir.path();
    int at = static_cast<int>(reference.duration_ms * k / kKills);
    options.kill_after = std::chrono::milliseconds(at);
    RunProgram(HORDSM_PATH, {"HORD.CFG", "/SUMARY"}, options);
    SCOPED_TRACE("SIGKILL after " + std::to_string(at) + " ms");
    std::string summary = ReadText(dir.File("HORD.SUM"));
    EXPECT_TRUE(summary == old_summary || summary == new_summary) << summary;
    EXPECT_EQ(ReadBytes(dir.File("HORD.DAT")), bank);
    EXPECT_EQ(ReadText(dir.File("HORD.CFG")), config);
  }
}

}  // namespace
}  // namespace hord
