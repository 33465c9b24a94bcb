// Runs the built HordSort on real files, as an operator or a nightly job would.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>
#include <sstream>

#include "bank/account_record.h"
#include "tests/support/folder_snapshot.h"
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
using testing::WriteText;
using Outcome = testing::RunResult;

// Runs the built program to its end and hands back its exit code, standard output and error text,
// which the tests compare separately. A `file_size_limit` of 0 leaves the option unset, so only
// the full-disk test runs under a limit.
Outcome RunHordSort(const std::vector<std::string>& arguments, off_t file_size_limit = 0) {
  testing::RunOptions options;
  if (file_size_limit > 0) options.file_size_limit = file_size_limit;
  return testing::RunProgram(HORDSORT_PATH, arguments, options);
}

// The YYMMDD text of a day `days_back` days before today.
std::string DaysAgo(int days_back) {
  // Widened before the multiplication: 86,400 seconds a day would overflow a 32-bit int from
  // 24,856 days on.
  std::time_t when = std::time(nullptr) - static_cast<std::time_t>(days_back) * 86400;
  std::tm local;
  ::localtime_r(&when, &local);
  char text[16];
  // Two digits each for year, month and day in local time, so 7 January 1991 gives "910107"; the
  // six digits and the closing zero fit in `text`.
  std::strftime(text, sizeof text, "%y%m%d", &local);
  return text;
}

// Expected at the head of the output even when a run is refused. Several tests compare the output
// with exactly this text, which proves that a run stopped before it reported anything.
constexpr char kBanner[] =
    "HordSort V1.3 (11-28-90), sort and purge of the Hoardhouse account data bank.\n";

// One record for each fate, so that the counts of the report add up: 6 in the bank = 3 sorted + 1
// empty + 1 too old + 1 with a zero balance.
TEST(HordSortProgramTest, SortsAPurgesAndKeepsTheBackup) {
  TempDir dir;
  std::string bank = dir.File("HORD.DAT");
  // CAROL and ALAN each have one of the two amounts at zero and must stay; /ZERO takes only
  // NOBODY, where both are zero.
  AccountRecord carol = LiveAccount("CAROL WHITE", DaysAgo(2), 30, 0);
  AccountRecord alan = LiveAccount("ALAN BLACK", DaysAgo(1), 0, 4096);
  AccountRecord dora = LiveAccount("DORA GREEN", DaysAgo(10), 5, 5);
  AccountRecord nick = LiveAccount("OLD NICK", DaysAgo(400), 9, 9);
  AccountRecord nobody = LiveAccount("NOBODY HOME", DaysAgo(3), 0, 0);
  Bytes before = BytesOf({carol, AccountRecord::Empty(), nick, alan, nobody, dora});
  WriteBytes(bank, before);

  // With /DAYS:30 only NICK, idle for 400 days, is too old. DATE- puts the latest call first: ALAN
  // (1 day ago), CAROL (2), DORA (10).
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
                            "Zero Balance records Purged: 1\n"
                            "Purged records added to HORD.PRG: 2\n");
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(ReadBytes(bank), BytesOf({alan, carol, dora}));
  // The backup is the bank byte for byte as it was before the run, with the empty record and the
  // purged accounts still in it.
  EXPECT_EQ(ReadBytes(dir.File("HORD.BAK")), before);
  EXPECT_FALSE(PathExists(dir.File("HORD.$$$")));
  // Purged records are kept whole and in the order they had in the bank, whichever rule removed
  // them. The empty record is counted as deleted but not saved here.
  EXPECT_EQ(ReadBytes(dir.File("HORD.PRG")), BytesOf({nick, nobody}));
}

// The switches the nightly run's shipped settings give, read as the shell reads the file.
std::vector<std::string> ShippedNightlySwitches() {
  // The first word after the -c script becomes `$0`, so the path of the settings file reaches the
  // shell without being quoted into the script. The `&&` keeps printf from running when the file
  // cannot be read.
  const testing::RunResult read = testing::RunProgram(
      "/bin/sh", {"-c", ". \"$0\" && printf '%s' \"$HORD_SORT_SWITCHES\"", HORD_DEFAULTS_SOURCE},
      {});
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_EQ(read.exit_code, 0) << read.errors;
  std::istringstream words(read.output);
  std::vector<std::string> switches;
  // Splits at white space, as the shell does with an unquoted variable; quotes inside the setting
  // would not hold words together.
  for (std::string word; words >> word;) switches.push_back(word);
  return switches;
}

// Past the 2,000 accounts HordSort sorts by default: the nightly run must not stop as a board
// grows.
TEST(HordSortProgramTest, TheShippedNightlySettingsSortABankOfThreeThousandAccounts) {
  TempDir dir;
  const std::string bank = dir.File("HORD.DAT");
  constexpr int kAccounts = 3000;
  std::vector<AccountRecord> accounts;
  // Written from CALLER 3000 down to CALLER 0001, the exact reverse of the sorted order. The
  // padding to four digits makes the order of the text agree with that of the numbers.
  for (int i = kAccounts; i > 0; --i) {
    char name[16];
    std::snprintf(name, sizeof name, "CALLER %04d", i);
    accounts.push_back(LiveAccount(name, DaysAgo(1), 10, 10));
  }
  WriteBytes(bank, BytesOf(accounts));
  std::vector<std::string> arguments = {bank, "/WAIT:600"};
  for (const std::string& word : ShippedNightlySwitches()) arguments.push_back(word);

  const Outcome run = RunHordSort(arguments);
  // Fatal, with both outputs shown: after a failed run the comparison of 3,000 records would only
  // bury the reason.
  ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
  const Bytes sorted = ReadBytes(bank);
  ASSERT_EQ(sorted.size(), kAccounts * AccountRecord::kSize);
  // The reversed list is the whole expected bank, so the test also fails if the shipped switches
  // purge any of these accounts.
  std::reverse(accounts.begin(), accounts.end());
  EXPECT_EQ(sorted, BytesOf(accounts));
}

// A limit on file size plays the full disk. The 100 records need well over 4,096 bytes, so the
// write of the work file fails partway; the bank itself is written by the test, outside the limit.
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
  // The report ends after "Writing" because the failure comes before any count is printed.
  EXPECT_EQ(run.output, std::string(kBanner) +
                            "Max Elements in Sort Buffer: 2,000\n"
                            "Number of Days Old to Purge: N/A\n"
                            "        Sort Order Selected: Name, Ascending. Reading, Sorting, "
                            "Writing\n");
  EXPECT_EQ(run.errors, "Runtime error 101 at write of " + dir.File("hord.$$$") +
                            " (write failed, disk full?).\n");
  // The sorted records go to the work file first, so a failed write leaves the bank whole. No
  // backup may appear either, and the partial work file must be removed.
  EXPECT_EQ(ReadBytes(bank), before);
  EXPECT_FALSE(PathExists(dir.File("hord.BAK")));
  EXPECT_FALSE(PathExists(dir.File("hord.$$$")));
}

// The codes a job can act on: 99 for a call that names no usable bank, 1 for a run that was
// refused or could not sort. The failed write in the test above gives 101.
TEST(HordSortProgramTest, ExitCodesTellANightlyJobWhatHappened) {
  TempDir dir;
  EXPECT_EQ(RunHordSort({}).exit_code, 99);
  Outcome missing = RunHordSort({dir.File("missing.dat")});
  EXPECT_EQ(missing.exit_code, 99);
  EXPECT_EQ(missing.output, kBanner);
  // rfind from position 0 that returns 0 is a test of the prefix: the usage text goes on after the
  // example line and is not pinned here.
  EXPECT_EQ(
      missing.errors.rfind(
          "Data bank not found: " + dir.File("missing.dat") + "\nExample: Hordsort FileToSort", 0),
      0u);
  // Looking for a bank that is not there must not create it.
  EXPECT_FALSE(PathExists(dir.File("missing.dat")));

  std::string bank = dir.File("hord.dat");
  Bytes before =
      BytesOf({LiveAccount("A A", DaysAgo(1), 1, 1), LiveAccount("B B", DaysAgo(1), 1, 1)});
  WriteBytes(bank, before);
  // Two accounts against a buffer for one, the smallest bank that does not fit.
  Outcome too_many = RunHordSort({bank, "/SORTBUF:1"});
  EXPECT_EQ(too_many.exit_code, 1);
  EXPECT_NE(too_many.output.find(" There are too many elements to sort!\n"), std::string::npos);

  Outcome refused = RunHordSort({bank, "/DAYS:40000"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.output, kBanner);
  EXPECT_EQ(refused.errors,
            "Refused: /DAYS:40000 is more than 32,767 days. Nothing was changed.\n");

  // A bank that carries the backup's extension is refused, and both it and the hord.dat beside it
  // keep their bytes.
  std::string backup_named = dir.File("hord.bak");
  WriteBytes(backup_named, before);
  EXPECT_EQ(RunHordSort({backup_named}).exit_code, 1);
  EXPECT_EQ(ReadBytes(bank), before);
  EXPECT_EQ(ReadBytes(backup_named), before);
}

// Each of these once sorted, purged and replaced the only backup as if it were not there.
TEST(HordSortProgramTest, ATypedSwitchThatIsNoneStopsTheRunWithNothingTouched) {
  TempDir dir;
  std::string bank = dir.File("HORD.DAT");
  // Out of order and with one account 400 days old, so a run that passed over the bad switch would
  // sort, or purge under /DAYS:365, and show up in the snapshot.
  WriteBytes(bank, BytesOf({LiveAccount("B B", DaysAgo(1), 1, 1),
                            LiveAccount("A A", DaysAgo(400), 1, 1)}));
  WriteBytes(dir.File("HORD.BAK"), {1, 2, 3});
  testing::FolderSnapshot before = testing::SnapshotFolder(dir.path());
  // An unknown switch alone and after a good one, an unknown slash switch, a wrong value, a
  // missing colon and a missing value. The faulty switch must stand last in each list, since the
  // checks below look for `switches.back()`.
  const std::vector<std::vector<std::string>> typos = {
      {"--test"}, {"/DAYS:365", "--test"}, {"/XYZ"}, {"/ORDER:DAET"}, {"/DAYS365"}, {"/SORTBUF"}};
  for (const std::vector<std::string>& switches : typos) {
    std::vector<std::string> arguments = {bank};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    Outcome run = RunHordSort(arguments);
    EXPECT_EQ(run.exit_code, 99) << switches.back();
    EXPECT_EQ(run.output, kBanner);
    // The refused switch named on the first line, then the usage text.
    std::string first_line = run.errors.substr(0, run.errors.find('\n'));
    EXPECT_NE(first_line.find(": " + switches.back()), std::string::npos) << run.errors;
    // The usage text must follow directly: its leading line break is found exactly where the first
    // line ends.
    EXPECT_EQ(run.errors.find("\nExample: Hordsort FileToSort"), first_line.size());
    EXPECT_NE(run.errors.find(" /LIST     = "), std::string::npos);
    EXPECT_EQ(testing::SnapshotFolder(dir.path()), before) << switches.back();
  }
  // The 24 characters are the 22 of the message, the line break and the E of "Example".
  EXPECT_EQ(RunHordSort({bank, "--test"}).errors.substr(0, 24), "Unknown switch: --test\nE");

  // The short forms stay, as cron lines use them; a stray word is named and passed over.
  Outcome short_form = RunHordSort({bank, "/D:30", "extra"});
  // An ignored word does not fail the run. /D:30 does the work of /DAYS:30: A A, idle for 400
  // days, goes and B B stays.
  EXPECT_EQ(short_form.exit_code, 0);
  EXPECT_NE(short_form.output.find("         Old Records Purged: 1\n"), std::string::npos);
  EXPECT_EQ(short_form.errors,
            "HordSort: ignored argument extra; the switches are /DAYS:n, /ORDER:..., "
            "/SORTBUF:n, /ZERO, /TEST, /LIST, /KEEP:file, /RESTORE:name, /FROM:file, /WAIT:n\n");
  EXPECT_EQ(testing::NamesIn(ReadBytes(bank)), (std::vector<std::string>{"B B"}));
}

// The record numbers of the /LIST lines of a report.
std::set<int> ListedRecords(const std::string& output) {
  std::set<int> records;
  // Needs a report made with /LIST: without the heading, find gives npos and substr throws.
  std::istringstream lines(output.substr(output.find("Accounts purged:")));
  std::string line;
  std::getline(lines, line);  // the heading
  std::getline(lines, line);  // the column names
  while (std::getline(lines, line) && line.rfind("Test run", 0) != 0) {
    // The number stands right-aligned in the first seven columns, and stoi skips the blanks before
    // it: "      4" gives 4. A row without a number there would throw.
    records.insert(std::stoi(line.substr(0, 7)));
  }
  return records;
}

// Runs the preview and then the real purge on the same bank, and holds the one against the other.
// The preview must come first, as the real run rewrites the bank.
TEST(HordSortProgramTest, TestRunPreviewsThePurgeNameByName) {
  TempDir dir;
  std::string bank = dir.File("HORD.DAT");
  // Records count from 1. Under /DAYS:365 and /ZERO, 2 and 7 go for their age, 3 is empty, 4 goes
  // for its blank date and 5 for its zero balance. LAST YEAR, idle for exactly 365 days, stays:
  // the limit itself is not too old.
  std::vector<AccountRecord> records = {
      LiveAccount("STILL CALLS", DaysAgo(3), 5, 0),
      LiveAccount("LONG GONE", DaysAgo(400), 5, 0),
      AccountRecord::Empty(),
      LiveAccount(std::string("LINE\nFEED \x84", 11), "      ", 5, 0),  // shown, never acted on
      LiveAccount("NO BALANCE", DaysAgo(1), 0, 0),
      LiveAccount("LAST YEAR", DaysAgo(365), 0, 7),
      LiveAccount("SIGNED", "+61222", 1, 1),  // 22 December 2006: old, not undated
  };
  WriteBytes(bank, BytesOf(records));
  WriteBytes(dir.File("HORD.BAK"), {9, 9});
  testing::FolderSnapshot before = testing::SnapshotFolder(dir.path());

  Outcome preview = RunHordSort({bank, "/DAYS:365", "/ZERO", "/TEST", "/LIST"});
  EXPECT_EQ(preview.exit_code, 0);
  EXPECT_EQ(testing::SnapshotFolder(dir.path()), before);
  // The line feed and byte 0x84 appear as their code page 437 characters, so the name stays on one
  // line and ListedRecords can read one account per row.
  EXPECT_NE(preview.output.find("      4  LINE\u25D9FEED \u00E4"), std::string::npos)
      << preview.output;
  // The closing line with the line breaks on both sides of it is exactly 40 characters long.
  EXPECT_EQ(preview.output.substr(preview.output.size() - 40),
            "\nTest run (/TEST): nothing was changed.\n");

  Outcome real = RunHordSort({bank, "/DAYS:365", "/ZERO"});
  EXPECT_EQ(real.exit_code, 0);
  // The same report up to the list, but for the purge record it would add to, and the list
  // names exactly the accounts that went.
  std::string previewed = preview.output.substr(0, preview.output.find("Accounts purged:"));
  const std::string would = "that would be added to";
  // Fatal, because replace would throw on a position that was not found.
  ASSERT_NE(previewed.find(would), std::string::npos) << previewed;
  previewed.replace(previewed.find(would), would.size(), "added to");
  EXPECT_EQ(previewed, real.output);
  std::set<std::string> kept;
  for (const std::string& name : testing::NamesIn(ReadBytes(bank))) kept.insert(name);
  std::set<int> dropped;
  // Works out who went from the bank itself, not from the report. Names are compared, so each
  // account in `records` needs a name of its own.
  for (size_t i = 0; i < records.size(); ++i) {
    if (!kept.contains(records[i].Name())) dropped.insert(static_cast<int>(i) + 1);
  }
  EXPECT_EQ(ListedRecords(preview.output), dropped);
  EXPECT_EQ(dropped, (std::set<int>{2, 3, 4, 5, 7}));
  EXPECT_NE(preview.output.find("      7  SIGNED                     +61222   idle for "),
            std::string::npos);
}

// When a caller says their account is gone: it is in HORD.PRG, and /RESTORE puts it back.
TEST(HordSortProgramTest, APurgedAccountIsKeptAndPutBackOnceAndAKeptNameIsNeverPurged) {
  TempDir dir;
  AccountRecord gone = LiveAccount("GONE AWAY", DaysAgo(40), 120, 5000);
  // A value other than zero, so a record rebuilt from its known fields alone would not compare
  // equal.
  gone.bytes()[103] = 0x7F;  // reserved bytes go and come back as they were
  // Idle for 900 days and with nothing in either amount, so both rules would take this account;
  // only the keep line saves it.
  const AccountRecord sysop = LiveAccount("SYSOP", DaysAgo(900), 0, 0);
  const AccountRecord today = LiveAccount("CALLED TODAY", DaysAgo(0));
  WriteBytes(dir.File("HORD.DAT"), BytesOf({gone, sysop, today}));
  WriteText(dir.File("keep.txt"), "sysop\n");
  testing::RunOptions in_folder;
  // Run from inside the folder, so that the bank is given by its bare name. The file is stored as
  // keep.txt and asked for as KEEP.TXT, so it must be found in either case.
  in_folder.working_directory = dir.path();
  auto hord_sort = [&](const std::vector<std::string>& arguments) {
    return testing::RunProgram(HORDSORT_PATH, arguments, in_folder);
  };

  Outcome preview = hord_sort({"HORD.DAT", "/DAYS:1", "/ZERO", "/KEEP:KEEP.TXT", "/TEST"});
  EXPECT_EQ(preview.exit_code, 0);
  EXPECT_FALSE(PathExists(dir.File("HORD.PRG")));

  Outcome sort = hord_sort({"HORD.DAT", "/DAYS:1", "/ZERO", "/KEEP:KEEP.TXT"});
  EXPECT_EQ(sort.exit_code, 0) << sort.errors;
  EXPECT_NE(sort.output.find("Purged records added to HORD.PRG: 1\n"), std::string::npos);
  EXPECT_EQ(ReadBytes(dir.File("HORD.DAT")), BytesOf({sysop, today}));
  EXPECT_EQ(ReadBytes(dir.File("HORD.PRG")), BytesOf({gone}));

  Outcome restore = hord_sort({"HORD.DAT", "/RESTORE:gone away"});
  EXPECT_EQ(restore.exit_code, 0) << restore.errors;
  EXPECT_EQ(restore.output,
            std::string(kBanner) + "Restored GONE AWAY from HORD.PRG as record 3 of HORD.DAT.\n");
  // The account comes back at the end, as record 3, not at the first place it held before the
  // purge.
  EXPECT_EQ(ReadBytes(dir.File("HORD.DAT")), BytesOf({sysop, today, gone}));

  // The bank is searched before anything is added, so a repeated restore cannot give one caller
  // two accounts.
  Outcome again = hord_sort({"HORD.DAT", "/RESTORE:GONE AWAY"});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_EQ(again.errors,
            "Refused: GONE AWAY is already in HORD.DAT as record 3. Nothing was changed.\n");
  EXPECT_EQ(ReadBytes(dir.File("HORD.DAT")), BytesOf({sysop, today, gone}));
}

// A handle with small letters, as modern boards allow, is named as it is stored: kept by a keep
// line in any case, restored byte for byte by a name in any case, its purge in the log file, and
// refused with both listed when two accounts differ only in case.
TEST(HordSortProgramTest, AMixedCaseNameIsKeptRestoredAndLoggedAsStored) {
  TempDir dir;
  AccountRecord wanderer = LiveAccount("The Wanderer", DaysAgo(40), 77, 9000);
  wanderer.bytes()[104] = 0x7F;  // reserved bytes go and come back as they were
  const AccountRecord today = LiveAccount("CALLED TODAY", DaysAgo(0));
  WriteBytes(dir.File("HORD.DAT"), BytesOf({wanderer, today}));
  WriteText(dir.File("keep.txt"), "The Wanderer\n");
  testing::RunOptions in_folder;
  in_folder.working_directory = dir.path();
  // Names the log file for this run; the purge below is looked up in it.
  in_folder.environment = {"HORD_LOG=" + dir.File("changes.log")};
  auto hord_sort = [&](const std::vector<std::string>& arguments) {
    return testing::RunProgram(HORDSORT_PATH, arguments, in_folder);
  };

  // This run also sets the scene for the next one: it keeps the account but sorts it from record 1
  // to record 2, the number the log line must give.
  Outcome kept = hord_sort({"HORD.DAT", "/DAYS:1", "/KEEP:keep.txt"});
  ASSERT_EQ(kept.exit_code, 0) << kept.errors;
  EXPECT_EQ(testing::NamesIn(ReadBytes(dir.File("HORD.DAT"))),
            (std::vector<std::string>{"CALLED TODAY", "The Wanderer"}));

  Outcome purge = hord_sort({"HORD.DAT", "/DAYS:1"});
  ASSERT_EQ(purge.exit_code, 0) << purge.errors;
  EXPECT_EQ(ReadBytes(dir.File("HORD.PRG")), BytesOf({wanderer}));
  const std::string log = testing::ReadText(dir.File("changes.log"));
  // The log gives the full path of the bank although the command line had only its bare name.
  EXPECT_NE(log.find(" HordSort " + dir.File("HORD.DAT") +
                     ": account \"The Wanderer\" (record 2) purged, idle since "),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" days): record 1 of HORD.PRG\n"), std::string::npos) << log;

  Outcome restore = hord_sort({"HORD.DAT", "/RESTORE:the wanderer"});
  ASSERT_EQ(restore.exit_code, 0) << restore.errors;
  EXPECT_EQ(ReadBytes(dir.File("HORD.DAT")), BytesOf({today, wanderer}));

  // A second account of the same name in other letters: the name no longer says which.
  WriteBytes(dir.File("HORD.DAT"), BytesOf({today}));
  // The bank now holds neither spelling, so the refusal can only come from the two matches in
  // HORD.PRG.
  WriteBytes(dir.File("HORD.PRG"), BytesOf({wanderer, LiveAccount("THE WANDERER", DaysAgo(99))}));
  Outcome refused = hord_sort({"HORD.DAT", "/RESTORE:the wanderer"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.errors,
            "Refused: the wanderer finds different accounts of HORD.PRG: The Wanderer (record 1) "
            "and THE WANDERER (record 2). Name one as it is stored, or by its record number "
            "(/RESTORE:#1). Nothing was changed.\n");
  EXPECT_EQ(ReadBytes(dir.File("HORD.DAT")), BytesOf({today}));
}

// A bank bind-mounted into a node's folder, sorted at either place, in a mount namespace of the
// test's own (where the host allows one): refused, naming why, with nothing changed.
TEST(HordSortProgramTest, ABankBindMountedElsewhereOrAtItsOwnNameIsRefused) {
  TempDir dir;
  const std::string bank = dir.File("HORD.DAT");
  const std::string node = dir.File("NODE2");
  const Bytes before = BytesOf({LiveAccount("B B"), LiveAccount("A A")});
  WriteBytes(bank, before);
  ASSERT_EQ(::mkdir(node.c_str(), 0700), 0);
  // A file can only be bind-mounted onto one that exists, so the node's folder gets an empty file
  // to mount over.
  WriteBytes(node + "/HORD.DAT", {});
  const testing::FolderSnapshot untouched = testing::SnapshotFolder(dir.path());
  // Tries out a user and mount namespace with a harmless command first, so a host that forbids
  // them skips the test instead of failing it.
  if (testing::RunProgram("/usr/bin/unshare", {"-rm", "true"}, {}).exit_code != 0) {
    GTEST_SKIP() << "no mount namespace here";
  }
  // `$1` is the bank, `$2` the mount point and `$3` the program. Exit code 77 is kept for a mount
  // that failed. Each sort's own code is printed as "at=", because the script goes on after a
  // refusal and ends with the status of its last echo.
  const std::string script =
      "mount --bind \"$1\" \"$2\" || exit 77; \"$3\" \"$1\"; echo \"at=$?\"; "
      "\"$3\" \"$2\"; echo \"at=$?\"";
  Outcome run = testing::RunProgram(
      "/usr/bin/unshare",
      {"-rm", "sh", "-c", script, "sh", bank, node + "/HORD.DAT", HORDSORT_PATH}, {});
  if (run.exit_code == 77 || run.exit_code == 127) GTEST_SKIP() << "no mount namespace here";
  EXPECT_NE(run.errors.find("HORD.DAT is mounted at " + node + "/HORD.DAT too (a bind mount)"),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find("HORD.DAT is mounted at its own name"), std::string::npos)
      << run.errors;
  // Two equals signs mean that both sorts ran and printed their codes; with one "at=1" found and
  // no "at=0", neither can have succeeded.
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '='), 2) << run.output;
  EXPECT_NE(run.output.find("at=1\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("at=0"), std::string::npos) << run.output;
  EXPECT_EQ(ReadBytes(bank), before);
  // The mount existed only inside the namespace, so the test sees the node's empty file again, and
  // the snapshot taken before the mount must still match.
  EXPECT_EQ(testing::SnapshotFolder(dir.path()), untouched);
}

}  // namespace
}  // namespace hord
