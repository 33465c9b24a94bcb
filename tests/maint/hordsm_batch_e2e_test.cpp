// Runs the built HordSM in a fresh folder with its standard output in a pipe, as cron would,
// and checks every byte it wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "bank/account_record.h"
#include "tests/support/records.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unopenable_file.h"

namespace hord {
namespace {

using ::hord::testing::Account;
using ::hord::testing::BytesOf;
using ::hord::testing::ReadBytes;
using ::hord::testing::ReadText;
using ::hord::testing::TempDir;
using ::hord::testing::WriteBytes;
using ::hord::testing::WriteText;

using Outcome = ::hord::testing::RunResult;

// Runs HordSM in `folder`, its standard output and error going into a pipe.
Outcome RunHordSM(const std::string& folder, const std::vector<std::string>& arguments,
                  ::hord::testing::RunOptions options = {}) {
  options.working_directory = folder;
  options.environment.push_back("RETRY_COUNT=");
  return ::hord::testing::RunProgram(HORDSM_PATH, arguments, options);
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Lines(const std::vector<std::string>& lines, const char* end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

const std::string kRebuildOutput = "\nRe-Building Sumary File Total(s), Please Wait!\n\n";

TEST(HordSMBatchTest, WithoutArgumentsShowsTheUsageAndEndsWith99) {
  TempDir dir;
  Outcome run = RunHordSM(dir.path(), {});
  EXPECT_EQ(run.exit_code, 99);
  EXPECT_EQ(
      run.output,
      Lines({"The Hoardhouse System Maintenance Program, V1.2 - 01/07/91.",
             "Keeps the door's account, configuration, security and summary files.", "",
             "Command Line Parameter Required!", "",
             "Format:  HordSM Config.File Batch-Command <CR>", "", "Batch Command(s)   {Optional}",
             "", "     /SUMARY  = Re-Build Summary Totals.", "", ""},
            "\n"));
  EXPECT_TRUE(Entries(dir.path()).empty());
}

TEST(HordSMBatchTest, InAnEmptyFolderCreatesTheDoorFilesWithTheirDefaults) {
  TempDir dir;
  Outcome run = RunHordSM(dir.path(), {"HORD.CFG", "/SUMARY"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, kRebuildOutput);
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"HORD.CFG", "HORD.DAT", "HORD.SUM"}));
  EXPECT_EQ(ReadText(dir.File("HORD.CFG")),
            Lines({"HANDSHAKE", "HORD.DAT", "HORD.TBL", "HORDW", "HORDC", "HORDHLP", "Y", "Y", "Y",
                   "HORD.SUM", "", "", "", "", "", "", ""},
                  "\r\n"));
  EXPECT_EQ(ReadBytes(dir.File("HORD.DAT")), BytesOf({Account("*")}));
  EXPECT_EQ(
      ReadText(dir.File("HORD.SUM")),
      Lines({"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "", "", "", ""}, "\r\n"));
}

TEST(HordSMBatchTest, RebuildsTheBalanceTotalsOfExistingFiles) {
  for (const char* command : {"/sumary", "/SORT", "run/S"}) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("bbs"));
    const std::string config = Lines({"pcbtrap", "bbs\\hord.dat", "HORD.TBL", "HORDW", "HORDC",
                                      "HORDHLP", "n", "y", "y", "bbs\\hord.sum"},
                                     "\r\n");
    const std::vector<uint8_t> bank =
        BytesOf({Account("A CALLER", 30, 500), Account("*"), Account("A CALLER", 0, 700),
                 Account("A CALLER", -5, 999'999'999)});
    WriteText(dir.File("door.cfg"), config);
    WriteBytes(dir.File("bbs/hord.dat"), bank);
    WriteText(dir.File("bbs/hord.sum"),
              Lines({"10", "2", "3", "-4", "5000", "6", "7", "8", "9", "10"}, "\n"));

    Outcome run = RunHordSM(dir.path(), {"door.cfg", command});
    EXPECT_EQ(run.exit_code, 0) << command;
    EXPECT_EQ(run.output, kRebuildOutput);
    EXPECT_EQ(ReadText(dir.File("door.cfg")), config);  // a batch run never saves it
    EXPECT_EQ(ReadBytes(dir.File("bbs/hord.dat")), bank);
    EXPECT_EQ(ReadText(dir.File("bbs/hord.sum")),
              Lines({"30", "2", "30", "4", "1000001199", "6", "1000001199", "8", "1", "3", "0", "0",
                     "", "", "", ""},
                    "\r\n"));
    EXPECT_EQ(Entries(dir.File("bbs")), (std::vector<std::string>{"hord.dat", "hord.sum"}));
  }
}

TEST(HordSMBatchTest, SummaryThatCannotBeReadIsLeftAndTheRunEndsWith1) {
  TempDir dir;
  ASSERT_TRUE(::hord::testing::MakeUnopenableFile(dir.File("HORD.SUM")));
  Outcome run = RunHordSM(dir.path(), {"HORD.CFG", "/S"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output,
            "\nRe-Building Sumary File Total(s), Please Wait!\n"
            "The summary file HORD.SUM could not be read; it was left as it was.\n");
}

TEST(HordSMBatchTest, FailingFileOperationEndsWithItsRunTimeError) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("HORD.DAT"));  // a data bank that cannot be made
  Outcome run = RunHordSM(dir.path(), {"HORD.CFG", "/S"});
  EXPECT_EQ(run.exit_code, 5);
  EXPECT_EQ(run.output,
            "\nRe-Building Sumary File Total(s), Please Wait!\n"
            "Runtime error 5 at create of HORD.DAT (access denied).\n");
}

TEST(HordSMBatchTest, FullDiskLeavesTheOldSummaryAndEndsWithRunTimeError101) {
  TempDir dir;
  ASSERT_EQ(RunHordSM(dir.path(), {"HORD.CFG", "/S"}).exit_code, 0);  // the files exist now
  const std::string summary = ReadText(dir.File("HORD.SUM"));
  ::hord::testing::RunOptions full_disk;
  full_disk.file_size_limit = 20;
  Outcome run = RunHordSM(dir.path(), {"HORD.CFG", "/S"}, full_disk);
  EXPECT_EQ(run.exit_code, 101);
  EXPECT_EQ(run.output,
            "\nRe-Building Sumary File Total(s), Please Wait!\n"
            "Runtime error 101 at write of HORD.SUM (write failed, disk full?).\n");
  EXPECT_EQ(ReadText(dir.File("HORD.SUM")), summary);
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"HORD.CFG", "HORD.DAT", "HORD.SUM"}));
}

}  // namespace
}  // namespace hord
