// What the built programs take from their start. The line output of HordSort and HordList is in
// the character set the start-up settings choose: code page 437 bytes under --cp437 or
// HORD_CHARSET=cp437, wherever it goes; else UTF-8 to a file or pipe, as before. New files get
// what the umask the program started with leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "bank/account_record.h"
#include "tests/support/records.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

// JOSÉ NUÑEZ in code page 437 and in UTF-8.
const std::string kCp437Name =
    "JOS\x90 NU\xA5"
    "EZ";
const std::string kUtf8Name = "JOS\u00C9 NU\u00D1EZ";

struct CharsetCase {
  const char* name;
  std::vector<std::string> options;      // before the program's own arguments
  std::vector<std::string> environment;  // added to the test's
  bool cp437;
};

const CharsetCase kCases[] = {
    {"default", {}, {}, false},
    {"--cp437", {"--cp437"}, {}, true},
    {"HORD_CHARSET", {}, {"HORD_CHARSET=cp437"}, true},
    {"another HORD_CHARSET", {}, {"HORD_CHARSET=utf-8"}, false},
};

testing::RunResult RunIn(const char* program, const CharsetCase& c,
                         const std::vector<std::string>& arguments) {
  std::vector<std::string> all = c.options;
  all.insert(all.end(), arguments.begin(), arguments.end());
  testing::RunOptions options;
  options.environment = c.environment;
  options.environment.push_back("LANG=C.UTF-8");
  return testing::RunProgram(program, all, options);
}

void ExpectName(const std::string& output, bool cp437) {
  EXPECT_NE(output.find(cp437 ? kCp437Name : kUtf8Name), std::string::npos) << output;
  EXPECT_EQ(output.find(cp437 ? kUtf8Name : kCp437Name), std::string::npos) << output;
}

TEST(CharsetTest, LineOutputFollowsTheCharacterSet) {
  for (const CharsetCase& c : kCases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string bank = dir.File("HORD.DAT");
    testing::WriteBytes(bank, testing::BytesOf({testing::LiveAccount(kCp437Name, "900101")}));

    testing::RunResult sort = RunIn(HORDSORT_PATH, c, {bank, "/DAYS:30", "/LIST", "/TEST"});
    EXPECT_EQ(sort.exit_code, 0) << sort.errors;
    ExpectName(sort.output, c.cp437);

    testing::RunResult list = RunIn(HORDLIST_PATH, c, {bank});
    EXPECT_EQ(list.exit_code, 0) << list.errors;
    ExpectName(list.output, c.cp437);
  }
}

TEST(StartupUmaskTest, NewFilesGetWhatTheUmaskOfTheStartLeaves) {
  testing::TempDir dir;
  // The summary table is named on the configuration's tenth line.
  testing::WriteText(dir.File("HORD.CFG"),
                     "H\r\nHORD.DAT\r\nHORD.TBL\r\nW\r\nC\r\nH\r\nY\r\nY\r\nY\r\nHORD.SUM\r\n");
  testing::WriteBytes(dir.File("HORD.DAT"), testing::BytesOf({testing::LiveAccount("A B")}));
  testing::RunOptions options;
  options.working_directory = dir.path();
  testing::RunResult run = testing::RunProgram(
      "/bin/sh", {"-c", std::string("umask 027; exec ") + HORDSM_PATH + " HORD.CFG /SUMARY"},
      options);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  struct stat info;
  ASSERT_EQ(::stat(dir.File("HORD.SUM").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace hord
