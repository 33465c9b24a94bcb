// Runs the built HordSort on real files, as an operator or a nightly job would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "bank/account_record.h"
#include "tests/sort/bank_bytes.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using testing::Account;
using testing::Bytes;
using testing::BytesOf;
using testing::PathExists;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

struct Outcome {
  int exit_code = -1;
  std::string output;
};

// Runs HordSort with the arguments; `file_size_limit` above 0 makes every write past that many
// bytes fail, as a full disk would.
Outcome RunHordSort(const std::vector<std::string>& arguments, rlim_t file_size_limit = 0) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    if (file_size_limit > 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{file_size_limit, file_size_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv = {const_cast<char*>(HORDSORT_PATH)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(HORDSORT_PATH, argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  Outcome outcome;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    outcome.output.append(buffer, got);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// The YYMMDD text of a day `days_back` days before today.
std::string DaysAgo(int days_back) {
  std::time_t when = std::time(nullptr) - static_cast<std::time_t>(days_back) * 86400;
  std::tm local;
  ::localtime_r(&when, &local);
  char text[16];
  std::strftime(text, sizeof text, "%y%m%d", &local);
  return text;
}

constexpr char kBanner[] =
    "HordSort V1.3 (11-28-90), sort and purge of the Hoardhouse account data bank.\n";

TEST(HordSortProgramTest, SortsAPurgesAndKeepsTheBackup) {
  TempDir dir;
  std::string bank = dir.File("HORD.DAT");
  AccountRecord carol = Account("CAROL WHITE", DaysAgo(2), 30, 0);
  AccountRecord alan = Account("ALAN BLACK", DaysAgo(1), 0, 4096);
  AccountRecord dora = Account("DORA GREEN", DaysAgo(10), 5, 5);
  Bytes before = BytesOf({carol, AccountRecord::Empty(), Account("OLD NICK", DaysAgo(400), 9, 9),
                          alan, Account("NOBODY HOME", DaysAgo(3), 0, 0), dora});
  WriteBytes(bank, before);

  Outcome run = RunHordSort({bank, "/DAYS:30", "/ORDER:DATE-", "/ZERO"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, std::string(kBanner) +
                            "Max Elements in Sort Buffer: 2,000\n"
                            "Number of Days Old to Purge: 30\n"
                            "        Sort Order Selected: Date, Descending. Reading, Sorting, "
                            "Writing\n"
                            "   Total Record In DataBase: 6\n"
                            "       Total Records Sorted: 3\n"
                            "  Records that were deleted: 1\n"
                            "         Old Records Purged: 1\n"
                            "Zero Balance records Purged: 1\n");
  EXPECT_EQ(ReadBytes(bank), BytesOf({alan, carol, dora}));
  EXPECT_EQ(ReadBytes(dir.File("HORD.BAK")), before);
  EXPECT_FALSE(PathExists(dir.File("HORD.$$$")));
}

TEST(HordSortProgramTest, FullDiskIsARunTimeErrorAndTouchesNothing) {
  TempDir dir;
  std::string bank = dir.File("hord.dat");
  std::vector<AccountRecord> records;
  for (int i = 0; i < 100; ++i)
    records.push_back(Account("USER " + std::to_string(i), DaysAgo(1), 1, 1));
  Bytes before = BytesOf(records);
  WriteBytes(bank, before);

  Outcome run = RunHordSort({bank}, 4096);
  EXPECT_EQ(run.exit_code, 101);
  EXPECT_EQ(run.output, std::string(kBanner) +
                            "Max Elements in Sort Buffer: 2,000\n"
                            "Number of Days Old to Purge: N/A\n"
                            "        Sort Order Selected: Name, Ascending. Reading, Sorting, "
                            "Writing\n"
                            "Runtime error 101 at write of " +
                            dir.File("hord.$$$") + " (write failed, disk full?).\n");
  EXPECT_EQ(ReadBytes(bank), before);
  EXPECT_FALSE(PathExists(dir.File("hord.BAK")));
  EXPECT_FALSE(PathExists(dir.File("hord.$$$")));
}

TEST(HordSortProgramTest, ExitCodesTellANightlyJobWhatHappened) {
  TempDir dir;
  EXPECT_EQ(RunHordSort({}).exit_code, 99);
  EXPECT_EQ(RunHordSort({dir.File("missing.dat")}).exit_code, 99);

  std::string bank = dir.File("hord.dat");
  Bytes before = BytesOf({Account("A A", DaysAgo(1), 1, 1), Account("B B", DaysAgo(1), 1, 1)});
  WriteBytes(bank, before);
  Outcome too_many = RunHordSort({bank, "/SORTBUF:1"});
  EXPECT_EQ(too_many.exit_code, 1);
  EXPECT_NE(too_many.output.find(" There are too many elements to sort!\n"), std::string::npos);

  Outcome refused = RunHordSort({bank, "/DAYS:40000"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.output, std::string(kBanner) +
                                "Refused: /DAYS:40000 is more than 32,767 days. Nothing was "
                                "changed.\n");

  std::string backup_named = dir.File("hord.bak");
  WriteBytes(backup_named, before);
  EXPECT_EQ(RunHordSort({backup_named}).exit_code, 1);
  EXPECT_EQ(ReadBytes(bank), before);
  EXPECT_EQ(ReadBytes(backup_named), before);
}

}  // namespace
}  // namespace hord
