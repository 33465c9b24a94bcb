// Runs the built HordSort on real files, as an operator or a nightly job would.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include "bank/account_record.h"
#include "tests/support/records.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::LiveAccount;
using testing::PathExists;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using Outcome = testing::RunResult;

Outcome RunHordSort(const std::vector<std::string>& arguments, off_t file_size_limit = 0) {
  testing::RunOptions options;
  if (file_size_limit > 0) options.file_size_limit = file_size_limit;
  return testing::RunProgram(HORDSORT_PATH, arguments, options);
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
  AccountRecord carol = LiveAccount("CAROL WHITE", DaysAgo(2), 30, 0);
  AccountRecord alan = LiveAccount("ALAN BLACK", DaysAgo(1), 0, 4096);
  AccountRecord dora = LiveAccount("DORA GREEN", DaysAgo(10), 5, 5);
  Bytes before =
      BytesOf({carol, AccountRecord::Empty(), LiveAccount("OLD NICK", DaysAgo(400), 9, 9), alan,
               LiveAccount("NOBODY HOME", DaysAgo(3), 0, 0), dora});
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
    records.push_back(LiveAccount("USER " + std::to_string(i), DaysAgo(1), 1, 1));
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
  Bytes before =
      BytesOf({LiveAccount("A A", DaysAgo(1), 1, 1), LiveAccount("B B", DaysAgo(1), 1, 1)});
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
