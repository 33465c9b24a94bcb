// Runs the built HordSM in a fresh folder with its standard output and error in pipes, as cron
// would, and checks every byte it wrote on each.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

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

// Runs HordSM in `folder`, its standard output and error each going into a pipe of its own.
Outcome RunHordSM(const std::string& folder, const std::vector<std::string>& arguments,
                  ::hord::testing::RunOptions options = {}) {
  options.working_directory = folder;
  // Put in front of the list, so a setting from the test itself, such as RETRY_COUNT=1, comes
  // after it. The options are a copy, and the caller's own stay as they were.
  options.environment.insert(options.environment.begin(), "RETRY_COUNT=");
  return ::hord::testing::RunProgram(HORDSM_PATH, arguments, options);
}

// Sorted, because a directory is listed in no fixed order. Capitals come before small letters, so
// "NOBANK.CFG" stands before "door". Folders are listed by name but not entered.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Each line gets the end, the last one too, so an empty string stands for a blank line in the
// file.
std::string Lines(const std::vector<std::string>& lines, const char* end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// One newline longer than the heading below. A finished rebuild prints this one; a run that fails
// after it has begun leaves only the heading, so the two tell success from failure on standard
// output.
const std::string kRebuildOutput = "\nRe-Building Sumary File Total(s), Please Wait!\n\n";
const std::string kRebuildHeading = "\nRe-Building Sumary File Total(s), Please Wait!\n";

const std::string kUsage = Lines(
    {"The Hoardhouse System Maintenance Program, V1.2 - 01/07/91.",
     "Keeps the door's account, configuration, security and summary files.", "",
     "Command Line Parameter Required!", "", "Format:  HordSM Config.File Batch-Command <CR>", "",
     "Batch Command(s)   {Optional}", "", "     /SUMARY  = Re-Build Summary Totals.", "", ""},
    "\n");

// The second line names the data bank and the tenth the summary file. Neither has a folder, so
// both are looked for in the folder the program runs in.
const std::string kDefaultConfig =
    Lines({"HANDSHAKE", "HORD.DAT", "HORD.TBL", "HORDW", "HORDC", "HORDHLP", "Y", "Y", "Y",
           "HORD.SUM", "", "", "", "", "", "", ""},
          "\r\n");

// The configuration with its defaults and a data bank of one deleted account, as the full screen
// leaves a new folder.
void WriteDoorFiles(const TempDir& dir) {
  // No summary file is written here: a test that needs one makes it, or lets a first run create
  // it.
  WriteText(dir.File("HORD.CFG"), kDefaultConfig);
  WriteBytes(dir.File("HORD.DAT"), BytesOf({Account("*")}));
}

TEST(HordSMBatchTest, WithoutArgumentsShowsTheUsageOnStandardErrorAndEndsWith99) {
  TempDir dir;
  Outcome run = RunHordSM(dir.path(), {});
  EXPECT_EQ(run.exit_code, 99);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, kUsage);
  EXPECT_TRUE(Entries(dir.path()).empty());
}

// A mistyped option must not become a configuration file of that name.
TEST(HordSMBatchTest, FirstArgumentThatLooksLikeAnOptionIsRefusedWithTheUsage) {
  for (const char* option : {"-x", "--config=HORD.CFG", "-", "--HELP", "-v"}) {
    TempDir dir;
    // The batch command is a valid one, so the first argument alone is the reason for the refusal.
    Outcome run = RunHordSM(dir.path(), {option, "/SUMARY"});
    EXPECT_EQ(run.exit_code, 99) << option;
    EXPECT_EQ(run.output, "") << option;
    EXPECT_EQ(run.errors, std::string("HordSM: unknown option ") + option +
                              "; the first argument is the configuration file.\n" + kUsage);
    EXPECT_TRUE(Entries(dir.path()).empty()) << option;
  }
}

// Cron starts in the home folder: a batch run there, or on a mistyped name, must fail loudly
// instead of summing a new empty data bank.
TEST(HordSMBatchTest, MissingConfigurationOrDataBankIsRefusedAndNothingIsCreated) {
  TempDir bbs;
  std::filesystem::create_directory(bbs.File("door"));
  WriteText(bbs.File("door/HORD.CFG"), kDefaultConfig);  // names HORD.DAT beside it
  // A good bank beside the configuration, but not in the folder the runs start from: it must be
  // neither used nor changed.
  WriteBytes(bbs.File("door/HORD.DAT"), BytesOf({Account("A CALLER", 30, 500)}));
  WriteText(bbs.File("NOBANK.CFG"), kDefaultConfig);
  struct Case {
    std::string config;
    std::string message;
  };
  // The first two cases have no configuration file; the last two have one but no bank. In the
  // third, the name HORD.DAT is taken from the current folder, so the bank in door/ does not help,
  // and the message gives both the full path and where the name came from.
  const Case cases[] = {
      {"HORD.CFG", "Refused: there is no configuration file " + bbs.File("HORD.CFG") +
                       "; the batch run creates nothing. Nothing was changed.\n"},
      {"door/HORD.CFG.TXT", "Refused: there is no configuration file " +
                                bbs.File("door/HORD.CFG.TXT") +
                                "; the batch run creates nothing. Nothing was changed.\n"},
      {bbs.File("door/HORD.CFG"),
       "Refused: there is no data bank " + bbs.File("HORD.DAT") + " (HORD.DAT in " +
           bbs.File("door/HORD.CFG") +
           ", from the current folder); the batch run creates nothing. Nothing was changed.\n"},
      {"NOBANK.CFG", "Refused: there is no data bank " + bbs.File("HORD.DAT") +
                         " (HORD.DAT in NOBANK.CFG, from the current folder); the batch run "
                         "creates nothing. Nothing was changed.\n"},
  };
  for (const Case& c : cases) {
    Outcome run = RunHordSM(bbs.path(), {c.config, "/SUMARY"});
    // A refusal ends with 1, unlike the 99 that goes with the usage text.
    EXPECT_EQ(run.exit_code, 1) << c.config;
    EXPECT_EQ(run.output, "") << c.config;
    EXPECT_EQ(run.errors, c.message);
    // Both folders are listed after each case, so a file created by any one of them is caught
    // there.
    EXPECT_EQ(Entries(bbs.path()), (std::vector<std::string>{"NOBANK.CFG", "door"})) << c.config;
    EXPECT_EQ(Entries(bbs.File("door")), (std::vector<std::string>{"HORD.CFG", "HORD.DAT"}));
  }
}

TEST(HordSMBatchTest, MissingSummaryIsCreatedFromTheDataBank) {
  TempDir dir;
  WriteDoorFiles(dir);
  Outcome run = RunHordSM(dir.path(), {"HORD.CFG", "/SUMARY"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, kRebuildOutput);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"HORD.CFG", "HORD.DAT", "HORD.SUM"}));
  EXPECT_EQ(ReadText(dir.File("HORD.CFG")), kDefaultConfig);
  EXPECT_EQ(ReadBytes(dir.File("HORD.DAT")), BytesOf({Account("*")}));
  // The only account is deleted, so each of the twelve totals is 0; four blank lines follow.
  EXPECT_EQ(
      ReadText(dir.File("HORD.SUM")),
      Lines({"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "", "", "", ""}, "\r\n"));
}

TEST(HordSMBatchTest, RebuildsTheBalanceTotalsOfExistingFiles) {
  // Three spellings that must all start the same rebuild: small letters, another word beginning
  // with S, and the switch after other text.
  for (const char* command : {"/sumary", "/SORT", "run/S"}) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("bbs"));
    // A DOS path with a backslash must lead to the file in the bbs folder. The file has ten lines
    // where the default has seventeen, and it must not be filled up.
    const std::string config = Lines({"pcbtrap", "bbs\\hord.dat", "HORD.TBL", "HORDW", "HORDC",
                                      "HORDHLP", "n", "y", "y", "bbs\\hord.sum"},
                                     "\r\n");
    // Time adds up to 30, because the -5 counts as 0, and one account has time. Bytes add up to
    // 500 + 700 + 999,999,999 = 1,000,001,199 over three accounts. The deleted account adds
    // nothing.
    const std::vector<uint8_t> bank =
        BytesOf({Account("A CALLER", 30, 500), Account("*"), Account("A CALLER", 0, 700),
                 Account("A CALLER", -5, 999'999'999)});
    WriteText(dir.File("door.cfg"), config);
    WriteBytes(dir.File("bbs/hord.dat"), bank);
    // An older summary of ten lines with plain newlines; it must be read as it is and come back
    // with sixteen lines and DOS line ends.
    WriteText(dir.File("bbs/hord.sum"),
              Lines({"10", "2", "3", "-4", "5000", "6", "7", "8", "9", "10"}, "\n"));

    Outcome run = RunHordSM(dir.path(), {"door.cfg", command});
    EXPECT_EQ(run.exit_code, 0) << command;
    EXPECT_EQ(run.output, kRebuildOutput);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(ReadText(dir.File("door.cfg")), config);  // a batch run never saves it
    EXPECT_EQ(ReadBytes(dir.File("bbs/hord.dat")), bank);
    EXPECT_EQ(ReadText(dir.File("bbs/hord.sum")),
              Lines({"30", "2", "30", "4", "1000001199", "6", "1000001199", "8", "1", "3", "0", "0",
                     "", "", "", ""},
                    "\r\n"));
    // Nothing else may be left beside the summary, such as a half-written copy.
    EXPECT_EQ(Entries(dir.File("bbs")), (std::vector<std::string>{"hord.dat", "hord.sum"}));
  }
}

// Errors go to standard error, so that a cron line that throws the report away still mails them;
// the report keeps standard output.
TEST(HordSMBatchTest, FailuresAreWrittenOnStandardErrorWithTheirExitCodes) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> prepare;
    ::hord::testing::RunOptions options;
    int exit_code;
    std::string output;
    std::string errors;
  };
  const Case cases[] = {
      {"summary that cannot be read",
       [](const TempDir& dir) {
         WriteDoorFiles(dir);
         ASSERT_TRUE(::hord::testing::MakeUnopenableFile(dir.File("HORD.SUM")));
       },
       {},
       1,
       kRebuildHeading,
       "The summary file HORD.SUM could not be read; it was left as it was.\n"},
      // A configuration that cannot be opened is tried in rebuild_summary_test.cpp, on a fake
      // clock: here its error pause would cost three real seconds.
  };
  for (const Case& c : cases) {
    TempDir dir;
    c.prepare(dir);
    std::vector<std::string> before = Entries(dir.path());
    Outcome run = RunHordSM(dir.path(), {"HORD.CFG", "/S"}, c.options);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(run.output, c.output) << c.what;
    EXPECT_EQ(run.errors, c.errors) << c.what;
    EXPECT_EQ(Entries(dir.path()), before) << c.what;
  }
}

// Started with standard error closed (2>&-), the first file opened would take its place and
// receive the error lines; the run must end as it would have, its files untouched.
TEST(HordSMBatchTest, ClosedStandardErrorTakesNoFile) {
  TempDir dir;
  WriteDoorFiles(dir);
  // Forces the run to write an error line while standard error is closed; without a failure there
  // would be no text to land in a wrong file.
  ASSERT_TRUE(::hord::testing::MakeUnopenableFile(dir.File("HORD.SUM")));
  ::hord::testing::RunOptions no_errors;
  no_errors.close_standard_error = true;
  Outcome run = RunHordSM(dir.path(), {"HORD.CFG", "/S"}, no_errors);
  // The same exit code and output as for the unreadable summary above, where standard error was
  // open.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, kRebuildHeading);
  EXPECT_EQ(ReadText(dir.File("HORD.CFG")), kDefaultConfig);
  EXPECT_EQ(ReadBytes(dir.File("HORD.DAT")), BytesOf({Account("*")}));
}

TEST(HordSMBatchTest, FullDiskLeavesTheOldSummaryAndEndsWithRunTimeError101) {
  TempDir dir;
  WriteDoorFiles(dir);
  // This first run has no limit and must succeed, since the test needs an old summary that the
  // next run could damage.
  ASSERT_EQ(RunHordSM(dir.path(), {"HORD.CFG", "/S"}).exit_code, 0);  // the summary exists now
  const std::string summary = ReadText(dir.File("HORD.SUM"));
  ::hord::testing::RunOptions full_disk;
  // The summary takes 44 bytes: twelve lines of "0" with three bytes each and four blank ones with
  // two. At 20 the write breaks off partway.
  full_disk.file_size_limit = 20;
  Outcome run = RunHordSM(dir.path(), {"HORD.CFG", "/S"}, full_disk);
  EXPECT_EQ(run.exit_code, 101);
  EXPECT_EQ(run.output, kRebuildHeading);
  EXPECT_EQ(run.errors, "Runtime error 101 at write of HORD.SUM (write failed, disk full?).\n");
  // The old summary must be whole, and the folder must hold no remains of the new one.
  EXPECT_EQ(ReadText(dir.File("HORD.SUM")), summary);
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"HORD.CFG", "HORD.DAT", "HORD.SUM"}));
}

}  // namespace
}  // namespace hord
