#include "maint/demo/demo_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bank/data_bank.h"
#include "doorfiles/config_file.h"
#include "doorfiles/security_table.h"
#include "doorfiles/summary_table.h"
#include "dos/dos_files.h"
#include "list/bank_check.h"
#include "platform/files/real_file_system.h"
#include "platform/refusal.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace hord {
namespace {

RealFileSystem files;  // this host's: it holds no state

TEST(DemoFolderTest, MakesEveryFileTheMenuOpens) {
  testing::TempDir dir;
  testing::TestHost test;
  DosFiles files(test.host);
  const std::string folder = dir.File("demo");
  MakeDemoFolder(test.host, files, folder);
  auto in = [&](const char* name) { return FileName::FromHost(folder + "/" + name); };

  ConfigFile config(files, in("HORD.CFG"));
  EXPECT_EQ(config.lines()[kDataBankFile], "HORD.DAT");

  DataBank bank(test.host.files(), in("HORD.DAT"));
  EXPECT_EQ(bank.LastIndex(), 36);  // the empty first record and 36 accounts
  EXPECT_TRUE(bank.FindByName("JOHN SMITH"));
  EXPECT_FALSE(bank.FindByName("GARY GARCIA"));  // deleted
  BalanceSums sums = bank.SumBalances();
  // Bounds and not an exact number: some accounts must have time and some none.
  EXPECT_GT(sums.time_accounts, 20);
  EXPECT_LT(sums.time_accounts, 34);

  SummaryTable summary(test.host, in("HORD.SUM"));
  // The summary is stored apart from the bank, so its totals must match what the bank adds up to.
  EXPECT_EQ(summary.Totals()[kCurrentTimeStored], sums.time_total);
  EXPECT_EQ(summary.Totals()[kUsersWithBytes], sums.byte_accounts);
  EXPECT_EQ(summary.Totals()[kTimeStorageCharges], 412);

  SecurityTable table(test.host, in("HORD.TBL"));
  EXPECT_EQ(table.LastIndex(), 7);
  EXPECT_EQ(table.Entry().level, 110);  // highest level first
  table.SetCurrentIndex(7);
  // Choosing an index does not load the entry; ReadCurrent has to follow before Entry() is looked
  // at.
  table.ReadCurrent();
  EXPECT_EQ(table.Entry().level, 0);

  // The configuration editor's check finds every file it asks for.
  for (const char* text : {"HORDW", "HORDC", "HORDHLP"}) {
    // A DOS line end shows that the file is there and has text in it.
    EXPECT_NE(testing::ReadText(folder + "/" + text).find("\r\n"), std::string::npos) << text;
  }
}

// The tour runs HordList --check on it: its accounts in small letters are notes, and nothing
// in it is damage.
TEST(DemoFolderTest, ItsDataBankHoldsNoDamage) {
  testing::TempDir dir;
  testing::TestHost test;
  DosFiles files(test.host);
  const std::string folder = dir.File("demo");
  MakeDemoFolder(test.host, files, folder);
  DateUnit dates(test.clock);
  DateReader reader(dates);
  testing::CapturingSink out;
  const CheckFindings found =
      CheckBank(test.host.files(), folder + "/HORD.DAT", reader, dates.TodayNumber(), out);
  EXPECT_EQ(found.damage, 0) << out.text;
  EXPECT_GT(found.notes, 0) << out.text;  // "Modem Mike" and "The Wanderer"
}

TEST(DemoFolderTest, NeverOverwritesAnEarlierDemo) {
  testing::TempDir dir;
  testing::TestHost test;
  DosFiles files(test.host);
  const std::string folder = dir.File("demo");
  MakeDemoFolder(test.host, files, folder);
  // Text the demo would not write itself, so a rewritten file would be noticed.
  testing::WriteText(folder + "/HORD.SUM", "edited\r\n");
  EXPECT_THROW(MakeDemoFolder(test.host, files, folder), Refusal);
  EXPECT_EQ(testing::ReadText(folder + "/HORD.SUM"), "edited\r\n");
}

// A make that stopped part way leaves its marker: the next one makes the demo afresh over what
// it left, and takes the marker away once every file is on the disk.
TEST(DemoFolderTest, AnUnfinishedDemoIsMadeAfresh) {
  testing::TempDir dir;
  testing::TestHost test;
  DosFiles files(test.host);
  const std::string folder = dir.File("demo");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  testing::WriteText(folder + "/DEMO.UNFINISHED", "");
  testing::WriteText(folder + "/HORD.DAT", "half a record");
  MakeDemoFolder(test.host, files, folder);
  EXPECT_FALSE(testing::PathExists(folder + "/DEMO.UNFINISHED"));
  DataBank bank(test.host.files(), FileName::FromHost(folder + "/HORD.DAT"));
  EXPECT_EQ(bank.LastIndex(), 36);
}

// In a folder another user may write too, a marker that user put there does not let the demo
// go over the files beside it.
TEST(DemoFolderTest, AMarkerOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  testing::TempDir dir;
  testing::TestHost test;
  DosFiles files(test.host);
  const std::string folder = dir.File("door");
  ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
  testing::WriteText(folder + "/HORD.DAT", "the sysop's own bank");
  testing::WriteText(folder + "/DEMO.UNFINISHED", "");
  ASSERT_EQ(::chown((folder + "/DEMO.UNFINISHED").c_str(), 65534, 65534), 0);
  EXPECT_THROW(MakeDemoFolder(test.host, files, folder), Refusal);
  EXPECT_EQ(testing::ReadText(folder + "/HORD.DAT"), "the sysop's own bank");
}

}  // namespace
}  // namespace hord
