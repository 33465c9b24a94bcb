// Runs the built HordSM in a fresh folder with its standard output in a file, as cron would,
// and checks every byte it wrote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "bank/account_record.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using ::hord::testing::ReadBytes;
using ::hord::testing::ReadText;
using ::hord::testing::TempDir;
using ::hord::testing::WriteBytes;
using ::hord::testing::WriteText;

// exit_code is -1 when the program did not exit by itself, for instance when a signal ended it.
struct Outcome {
  int exit_code;
  std::string output;  // standard output and standard error
};

// Forks and runs the program with both output streams on one descriptor, so their text lands in
// the file in the order it was written. The file stands beside the folder, not in it, because the
// tests list the folder's contents.
Outcome RunHordSM(const std::string& folder, const std::vector<std::string>& arguments) {
  std::string output_path =
      folder + "/../" + std::filesystem::path(folder).filename().string() + ".out";
  pid_t child = ::fork();
  if (child == 0) {
    // Opened before the chdir, so a relative output path still means what it means to the parent,
    // which reads the file back.
    int out = ::open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    // 127 marks a child that never became HordSM; none of the exit codes expected below uses it.
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    ::unsetenv("RETRY_COUNT");
    // execv wants a null-terminated array of mutable pointers. They point into the caller's
    // strings, which stay alive in the child until the exec replaces it.
    std::vector<char*> argv = {const_cast<char*>(HORDSM_PATH)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(HORDSM_PATH, argv.data());
    ::_exit(127);
  }
  // The wait must come before the read, or the output could still be incomplete.
  int status = 0;
  ::waitpid(child, &status, 0);
  Outcome run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(output_path)};
  std::filesystem::remove(output_path);
  return run;
}

// Directory iteration has no fixed order, so the names are sorted to compare with a literal list.
// Subfolders are listed but not entered.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The ending follows every line, the last one too: {"a", ""} with "\n" gives "a\n\n".
std::string Lines(const std::vector<std::string>& lines, const char* end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// Builds a data bank image, one record after another. A pair of two zeros becomes the record named
// "*", as in a newly created bank; other pairs get a caller's name, even when one balance is zero.
std::vector<uint8_t> Bank(const std::vector<std::pair<int16_t, int32_t>>& balances) {
  std::vector<uint8_t> bytes;
  for (const auto& [time, byte_balance] : balances) {
    AccountRecord r = AccountRecord::Empty();
    r.SetName(time == 0 && byte_balance == 0 ? "*" : "A CALLER");
    r.SetTimeBalance(time);
    r.SetByteBalance(byte_balance);
    bytes.insert(bytes.end(), r.bytes().begin(), r.bytes().end());
  }
  return bytes;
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
  // The usage text comes before any file is touched, so the folder must still be empty.
  EXPECT_TRUE(Entries(dir.path()).empty());
}

TEST(HordSMBatchTest, InAnEmptyFolderCreatesTheDoorFilesWithTheirDefaults) {
  TempDir dir;
  Outcome run = RunHordSM(dir.path(), {"HORD.CFG", "/SUMARY"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, kRebuildOutput);
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"HORD.CFG", "HORD.DAT", "HORD.SUM"}));
  // Ten settings and seven empty lines: a full configuration has 17 lines.
  EXPECT_EQ(ReadText(dir.File("HORD.CFG")),
            Lines({"HANDSHAKE", "HORD.DAT", "HORD.TBL", "HORDW", "HORDC", "HORDHLP", "Y", "Y", "Y",
                   "HORD.SUM", "", "", "", "", "", "", ""},
                  "\r\n"));
  EXPECT_EQ(ReadBytes(dir.File("HORD.DAT")), Bank({{0, 0}}));
  EXPECT_EQ(
      ReadText(dir.File("HORD.SUM")),
      Lines({"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "", "", "", ""}, "\r\n"));
}

TEST(HordSMBatchTest, RebuildsTheBalanceTotalsOfExistingFiles) {
  // The three spellings differ in case, in the letters after the S and in what stands before the
  // slash; each must start the same rebuild.
  for (const char* command : {"/sumary", "/SORT", "run/S"}) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("bbs"));
    const std::string config = Lines({"pcbtrap", "bbs\\hord.dat", "HORD.TBL", "HORDW", "HORDC",
                                      "HORDHLP", "n", "y", "y", "bbs\\hord.sum"},
                                     "\r\n");
    // Time adds up to 30, not 25, because the -5 is left out; bytes give 500 + 700 + 999999999 =
    // 1000001199. One record has time above zero and three have bytes above zero, hence the 1 and
    // 3 in lines nine and ten.
    const std::vector<uint8_t> bank = Bank({{30, 500}, {0, 0}, {0, 700}, {-5, 999'999'999}});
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
    // Also shows that no temporary or backup file stays behind.
    EXPECT_EQ(Entries(dir.File("bbs")), (std::vector<std::string>{"hord.dat", "hord.sum"}));
  }
}

TEST(HordSMBatchTest, SummaryThatCannotBeReadIsLeftAndTheRunEndsWith1) {
  TempDir dir;
  // A bound Unix socket leaves a node in the folder that exists but cannot be opened as a file,
  // whatever the user's rights, so the read fails even for root.
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string path = dir.File("HORD.SUM");
  std::copy(path.begin(), path.end(), address.sun_path);
  // Closing the descriptor afterwards does not remove the node, so HordSM still finds it.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  Outcome run = RunHordSM(dir.path(), {"HORD.CFG", "/S"});
  EXPECT_EQ(run.exit_code, 1);
  // The second line feed of the usual output is missing here, as the error line follows the
  // announcement directly.
  EXPECT_EQ(run.output,
            "\nRe-Building Sumary File Total(s), Please Wait!\n"
            "The summary file HORD.SUM could not be read; it was left as it was.\n");
}

TEST(HordSMBatchTest, ConfigurationInAMissingFolderEndsWithRunTimeError3) {
  TempDir dir;
  Outcome run = RunHordSM(dir.path(), {"nodir/HORD.CFG", "/S"});
  // The exit code is the run-time error's own number, and nothing may be created before the
  // failure.
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.output,
            " DOS error [DIR NOT FOUND] on file [nodir/HORD.CFG] during [CREAT]\n"
            "Runtime error 3 at create of nodir/HORD.CFG (path not found).\n");
  EXPECT_TRUE(Entries(dir.path()).empty());
}

}  // namespace
}  // namespace hord
