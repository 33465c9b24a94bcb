// Every built program answers --help and --version before it looks at any file: tried in an
// empty folder, it prints on standard output, creates nothing and ends with 0. The help fits
// in 79 columns.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/version.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

struct Program {
  const char* name;
  const char* path;
  const char* first_line;  // of the help
  const char* last_line;   // of the help: how to ask either question
  const char* notice;      // under the version
  const char* shown;       // the version its screens or report show, beside the tools'
};

constexpr char kAnswersLine[] = "--help, -h, -?, /? show this text; --version, -V the version.";

const Program kPrograms[] = {
    {"HordSM", HORDSM_PATH, "The Hoardhouse System Maintenance Program, V1.2 - 01/07/91.",
     kAnswersLine, "Hoardhouse tools: maintenance program for the Hoardhouse door's files",
     " (its screens say Ver 1.2)"},
    {"HordSort", HORDSORT_PATH,
     "HordSort V1.3 (11-28-90), sort and purge of the Hoardhouse account data bank.", kAnswersLine,
     "Hoardhouse tools: sort and purge of the Hoardhouse door's account data bank",
     " (its report says V1.3)"},
    {"HordList", HORDLIST_PATH,
     "Usage: HordList [--csv [--with-passwords] | --json [--with-passwords] |",
     "  -V, --version     the version",
     "Hoardhouse tools: listing, export and check of the Hoardhouse account data bank", ""},
    {"HordEdit", HORDEDIT_PATH,
     "Usage: HordEdit [--test] [--ours | --theirs] DATABANK BEFORE.csv AFTER.csv",
     "Exit code 0 done; 1 conflicts, refusals or a record left locked; 99 usage.",
     "Hoardhouse tools: bulk edits of the Hoardhouse door's account data bank", ""},
};

testing::RunResult RunIn(const testing::TempDir& dir, const Program& program,
                         const std::vector<std::string>& arguments) {
  testing::RunOptions options;
  options.working_directory = dir.path();
  // A program that opened its screen instead would wait for keys.
  options.kill_after = std::chrono::seconds(10);
  return testing::RunProgram(program.path, arguments, options);
}

testing::RunResult RunIn(const testing::TempDir& dir, const Program& program,
                         const std::string& argument) {
  return RunIn(dir, program, {argument, "/SUMARY"});
}

bool IsEmpty(const std::string& folder) { return std::filesystem::is_empty(folder); }

TEST(ProgramAnswersTest, HelpIsTheUsageAndTheAnswersLineAndCreatesNothing) {
  for (const Program& program : kPrograms) {
    for (const char* asked : {"--help", "-h", "-?", "/?"}) {
      SCOPED_TRACE(std::string(program.name) + " " + asked);
      testing::TempDir dir;
      testing::RunResult run = RunIn(dir, program, asked);
      EXPECT_EQ(run.exit_code, 0);
      EXPECT_EQ(run.output.rfind(std::string(program.first_line) + "\n", 0), 0u) << run.output;
      const std::string ending = "\n" + std::string(program.last_line) + "\n";
      EXPECT_TRUE(run.output.ends_with(ending)) << run.output;
      // Within the 80 columns the programs ask for, so that no line wraps.
      std::istringstream lines(run.output);
      for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
      EXPECT_EQ(run.output.find("Required"), std::string::npos);  // nothing is missing
      EXPECT_EQ(run.errors, "");
      EXPECT_TRUE(IsEmpty(dir.path()));
    }
  }
  EXPECT_FALSE(std::filesystem::exists("/?"));
}

TEST(ProgramAnswersTest, VersionIsTheNameTheVersionAndANotice) {
  for (const Program& program : kPrograms) {
    for (const char* asked : {"--version", "-V"}) {
      SCOPED_TRACE(std::string(program.name) + " " + asked);
      testing::TempDir dir;
      testing::RunResult run = RunIn(dir, program, asked);
      EXPECT_EQ(run.exit_code, 0);
      EXPECT_EQ(run.output, std::string(program.name) + " " + kToolsVersion + program.shown + "\n" +
                                program.notice + "\n");
      EXPECT_LE(std::string(program.notice).size(), 79u);  // no wrap on an 80-column terminal
      EXPECT_EQ(run.errors, "");
      EXPECT_TRUE(IsEmpty(dir.path()));
    }
  }
}

// The start-up options go before the program's own rules see the command line: the question
// still comes first, and the log is not opened for an answer.
TEST(ProgramAnswersTest, StartUpOptionsAreTakenOutFirst) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    testing::TempDir dir;
    testing::RunResult run = RunIn(dir, program, {"--cp437", "--log=changes.log", "--version"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, std::string(program.name) + " " + kToolsVersion + program.shown + "\n" +
                              program.notice + "\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(IsEmpty(dir.path()));
  }
}

// The demo maker takes one folder; an option is never taken for the folder's name.
TEST(ProgramAnswersTest, DemoMakerTakesNoOptionForItsFolder) {
  struct Case {
    const char* argument;
    int exit_code;
    bool usage_on_output;  // else on the error stream
  } cases[] = {{"--help", 0, true}, {"-h", 0, true}, {"-x", 2, false}, {"--folder", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    testing::TempDir dir;
    testing::RunOptions options;
    options.working_directory = dir.path();
    testing::RunResult run = testing::RunProgram(MAKE_DEMO_PATH, {c.argument}, options);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(c.usage_on_output ? run.output : run.errors, "Usage: make_demo FOLDER\n");
    EXPECT_TRUE(IsEmpty(dir.path()));
  }
}

}  // namespace
}  // namespace hord
