#include "sort/sort_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "bank/account_record.h"
#include "platform/change_log.h"
#include "platform/clock.h"
#include "platform/files/real_file_system.h"
#include "platform/output_closed.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"
#include "platform/text_sink.h"
#include "sort/sort_command.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/records.h"
#include "tests/support/run_time_code.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace hord {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::LiveAccount;
using testing::NamesIn;
using testing::PathExists;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

constexpr char kBanner[] =
    "HordSort V1.3 (11-28-90), sort and purge of the Hoardhouse account data bank.\r\n";

// What the run says; and, to play a reader that goes away, from which text on the reader is
// gone: `gone_from` still reaches a pipe's buffer, and any text after it fails as a write to
// the pipe would.
struct Collect : TextSink {
  std::string text;
  std::string gone_from;
  bool gone = false;
  void Write(std::string_view t) override {
    if (gone) throw OutputClosed();
    text += t;
    if (!gone_from.empty() && t.starts_with(gone_from)) gone = true;
  }
  bool ReaderGone() const override { return gone; }
};

// The four paths share one folder and one stem, as the program derives the work, backup and purge
// names from the bank's.
class SortRunTest : public ::testing::Test {
 protected:
  std::string bank() const { return dir_.File("hord.dat"); }
  std::string work() const { return dir_.File("hord.$$$"); }
  std::string backup() const { return dir_.File("hord.BAK"); }
  std::string purged() const { return dir_.File("hord.PRG"); }

  // Clearing first means that the streams hold the text of the latest run only. If the run throws,
  // what it wrote before that can still be checked.
  int Run(std::vector<std::string> arguments) {
    output_.text.clear();
    errors_.text.clear();
    return RunHordSort(host_, arguments);
  }
  std::string Report() const {
    std::string text = output_.text;
    // The rfind at position 0 is a "starts with" test, and the 1 taken off is the terminating null
    // that sizeof counts.
    if (text.rfind(kBanner, 0) == 0) text.erase(0, sizeof kBanner - 1);
    return text;
  }

  TempDir dir_;
  // Ages are counted back from this day: 240101 is 31 + 29 + 14 = 74 days old.
  FakeClock clock_{LocalTime{2024, 3, 15, 2, 30}};
  Collect output_;
  Collect errors_;
  RealFileSystem files_;
  ::hord::Host host_{clock_, output_, errors_, files_};
};

TEST_F(SortRunTest, SortsPurgesReportsAndRotates) {
  AccountRecord blank_markers = LiveAccount("JOHN SMITH", "240301", 7);
  blank_markers.SetTimeStored(AccountRecord::kBlank16);
  blank_markers.SetByteBalance(AccountRecord::kBlank32);
  blank_markers.bytes()[26] = 0xAB;  // reserved bytes go along untouched
  std::vector<AccountRecord> records = {
      LiveAccount("SMITH"),
      AccountRecord::Empty(),
      LiveAccount("MARY ANN SMITH", "240315", 0, 0),
      blank_markers,
      LiveAccount("OLD TIMER", "230101"),
      LiveAccount("ZED ADAMS", "      "),
      LiveAccount("*"),
      LiveAccount("BOB JONES", "240214", 0, 65536),
      LiveAccount("ZERO HERO", "240314", 0, AccountRecord::kBlank32),
  };
  Bytes before = BytesOf(records);
  WriteBytes(bank(), before);

  EXPECT_EQ(Run({bank(), "/DAYS:30", "/zero", "whatever"}), 0);
  EXPECT_EQ(output_.text,
            std::string(kBanner) +
                "Max Elements in Sort Buffer: 2,000\r\n"
                "Number of Days Old to Purge: 30\r\n"
                "        Sort Order Selected: Name, Ascending. Reading, Sorting, Writing\r\n"
                "   Total Record In DataBase: 9\r\n"
                "       Total Records Sorted: 3\r\n"
                "  Records that were deleted: 2\r\n"
                "         Old Records Purged: 2\r\n"
                "Zero Balance records Purged: 2\r\n"
                "Purged records added to hord.PRG: 4\r\n");
  EXPECT_EQ(errors_.text,
            "HordSort: ignored argument whatever; the switches are /DAYS:n, /ORDER:..., "
            "/SORTBUF:n, /ZERO, /TEST, /LIST, /KEEP:file, /RESTORE:name, /FROM:file, /WAIT:n\r\n");

  Bytes after = ReadBytes(bank());
  EXPECT_EQ(NamesIn(after), (std::vector<std::string>{"BOB JONES", "JOHN SMITH", "SMITH"}));
  AccountRecord john = blank_markers;
  john.Normalise();
  EXPECT_EQ(Bytes(after.begin() + 121, after.begin() + 242),
            Bytes(john.bytes().begin(), john.bytes().end()));
  EXPECT_EQ(ReadBytes(backup()), before);
  EXPECT_FALSE(PathExists(work()));
  // The idle and zero accounts as the bank held them, blank markers and all; not the deleted.
  EXPECT_EQ(ReadBytes(purged()), BytesOf({records[2], records[4], records[5], records[8]}));
}

TEST_F(SortRunTest, PurgeRecordGrowsByEachRunAndLosesWhatARunThatFailedAdded) {
  const AccountRecord earlier = LiveAccount("EARLIER ONE", "230101");
  const AccountRecord idle = LiveAccount("IDLE ONE", "240101");
  const AccountRecord recent = LiveAccount("RECENT ONE", "240310");
  const AccountRecord also_recent = LiveAccount("RECENT TWO", "240311");
  WriteBytes(bank(), BytesOf({idle, AccountRecord::Empty(), recent, also_recent}));
  ::chmod(bank().c_str(), 0640);
  Bytes torn = BytesOf({earlier});
  torn.insert(torn.end(), {'x', 'y', 'z'});  // the end of an append cut short
  WriteBytes(purged(), torn);

  // A sort that fails adds nothing, nor does a rotation that cannot begin (a folder at the
  // backup's name is seen before anything is added).
  EXPECT_EQ(Run({bank(), "/DAYS:30", "/SORTBUF:1"}), kSortFailedExitCode);
  EXPECT_EQ(ReadBytes(purged()), torn);
  std::filesystem::create_directory(backup());
  EXPECT_THROW(Run({bank(), "/DAYS:30"}), RunTimeError);
  EXPECT_EQ(ReadBytes(purged()), torn);
  std::filesystem::remove(backup());

  EXPECT_EQ(Run({bank(), "/DAYS:30"}), 0);
  EXPECT_EQ(ReadBytes(purged()), BytesOf({earlier, idle}));
  EXPECT_EQ(ReadBytes(bank()), BytesOf({recent, also_recent}));

  // Made anew, it gets the bank's permission bits, never more before it holds them.
  std::filesystem::remove(purged());
  WriteBytes(bank(), BytesOf({idle, recent}));
  ::chmod(bank().c_str(), 0640);
  EXPECT_EQ(Run({bank(), "/DAYS:30"}), 0);
  EXPECT_EQ(ReadBytes(purged()), BytesOf({idle}));
  struct stat info;
  ASSERT_EQ(::stat(purged().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  // One this run made and could not keep is gone again.
  std::filesystem::remove(purged());
  WriteBytes(bank(), BytesOf({idle, recent}));
  std::filesystem::remove(backup());
  std::filesystem::create_directory(backup());
  EXPECT_THROW(Run({bank(), "/DAYS:30"}), RunTimeError);
  EXPECT_FALSE(PathExists(purged()));
}

TEST_F(SortRunTest, NamesOfAnyBytesAreSortedWithTheirRecordsIntact) {
  AccountRecord long_length = LiveAccount("ZZ TOP");
  // The length is limited only when the name is read; the record must come back with 200 still in
  // this byte.
  long_length.bytes()[0] = 200;  // counts as 25
  AccountRecord control = LiveAccount(std::string("\x01\x1A\r\n ~\xFF", 7));
  AccountRecord spaces = LiveAccount("                         ");
  AccountRecord empty = LiveAccount("");
  AccountRecord no_spaces = LiveAccount("ABCDEFGHIJKLMNOPQRSTUVWXY");
  // A star alone marks a deleted slot; a name that merely begins with one is a live account.
  AccountRecord star_and_more = LiveAccount("*OLD");
  std::vector<AccountRecord> records = {long_length, control,   spaces,
                                        empty,       no_spaces, star_and_more};
  WriteBytes(bank(), BytesOf(records));
  EXPECT_EQ(Run({bank(), "/ORDER:DATE"}), 0);
  Bytes after = ReadBytes(bank());
  // Six in and six out: neither the blank nor the empty name is taken for a deleted slot.
  ASSERT_EQ(after.size(), 6u * 121);
  // Every record comes back byte for byte, in some order.
  Bytes before = BytesOf(records);
  for (size_t at = 0; at < after.size(); at += 121) {
    Bytes record(after.begin() + at, after.begin() + at + 121);
    // Looks for the record anywhere in the old bank, as this test is about contents and leaves the
    // order to others.
    bool found = false;
    for (size_t i = 0; i < before.size(); i += 121) {
      found = found || Bytes(before.begin() + i, before.begin() + i + 121) == record;
    }
    EXPECT_TRUE(found) << "record " << at / 121;
  }
}

TEST_F(SortRunTest, ReportsEveryOrderAndOmitsEmptyCounts) {
  WriteBytes(bank(), BytesOf({LiveAccount("B B", "240101"), LiveAccount("A A", "231231")}));
  struct Case {
    const char* order;
    const char* text;
    std::vector<std::string> names;
  };
  // An order without a sign is ascending, and the value may be in either case. Each run sorts what
  // the one before it left, so the descending cases start from ascending banks and have to move
  // records.
  const Case cases[] = {
      {"/ORDER:NAME", "Name, Ascending. ", {"A A", "B B"}},
      {"/ORDER:NAME-", "Name, Descending. ", {"B B", "A A"}},
      {"/ORDER:DATE+", "Date, Ascending. ", {"A A", "B B"}},
      {"/ORDER:date-", "Date, Descending. ", {"B B", "A A"}},
  };
  for (const Case& c : cases) {
    // A buffer of 0 does not mean room for none: two records are still sorted, whereas /SORTBUF:1
    // would fail here.
    ASSERT_EQ(Run({bank(), c.order, "/SORTBUF:0"}), 0);
    EXPECT_EQ(Report(), std::string("Max Elements in Sort Buffer: 0\r\n"
                                    "Number of Days Old to Purge: N/A\r\n"
                                    "        Sort Order Selected: ") +
                            c.text +
                            "Reading, Sorting, Writing\r\n"
                            "   Total Record In DataBase: 2\r\n"
                            "       Total Records Sorted: 2\r\n");
    EXPECT_EQ(NamesIn(ReadBytes(bank())), c.names) << c.order;
  }
}

TEST_F(SortRunTest, EmptyDataBankBecomesAnEmptyDataBank) {
  WriteBytes(bank(), {});
  // No records is not an error: the run still rotates, so a backup appears, and the two totals are
  // printed even at 0.
  EXPECT_EQ(Run({bank()}), 0);
  EXPECT_EQ(Report(),
            "Max Elements in Sort Buffer: 2,000\r\n"
            "Number of Days Old to Purge: N/A\r\n"
            "        Sort Order Selected: Name, Ascending. Reading, Sorting, Writing\r\n"
            "   Total Record In DataBase: 0\r\n"
            "       Total Records Sorted: 0\r\n");
  EXPECT_TRUE(ReadBytes(bank()).empty());
  EXPECT_TRUE(PathExists(backup()));
}

TEST_F(SortRunTest, TooManyRecordsLeaveEverythingAsItWas) {
  Bytes before =
      BytesOf({LiveAccount("A A"), LiveAccount("B B"), LiveAccount("C C"), AccountRecord::Empty()});
  WriteBytes(bank(), before);
  WriteBytes(work(), {1, 2, 3});  // left by an earlier run
  EXPECT_EQ(Run({bank(), "/SORTBUF:2"}), kSortFailedExitCode);
  // The progress line stops at "Reading", since the limit is hit before sorting begins.
  EXPECT_EQ(Report(),
            "Max Elements in Sort Buffer: 2\r\n"
            "Number of Days Old to Purge: N/A\r\n"
            "        Sort Order Selected: Name, Ascending. Reading\r\n"
            " There are too many elements to sort!\r\n"
            " Use /SORTBUF:xxxx to increase buffer size!\r\n");
  EXPECT_EQ(ReadBytes(bank()), before);
  EXPECT_FALSE(PathExists(backup()));
  // The stale work file goes even though the run fails, and no partial one takes its place.
  EXPECT_FALSE(PathExists(work()));

  EXPECT_EQ(Run({bank(), "/SORTBUF:3"}), 0);  // the deleted record takes no room
}

constexpr char kTestLine[] = "Test run (/TEST): nothing was changed.\r\n";

TEST_F(SortRunTest, TestRunReportsWhatTheRunWouldDoAndTouchesNothing) {
  WriteBytes(bank(), BytesOf({LiveAccount("B B", "240314", 0, 0), LiveAccount("A A", "230101"),
                              AccountRecord::Empty(), LiveAccount("C C", "      "),
                              LiveAccount("D D", "240301")}));
  WriteBytes(work(), {1, 2, 3});  // a real run would erase these two
  WriteBytes(backup(), {4, 5, 6});
  struct Case {
    std::vector<std::string> switches;
    int exit_code;
  } cases[] = {
      {{"/DAYS:30", "/ZERO"}, 0},
      {{"/ORDER:DATE-"}, 0},
      {{"/SORTBUF:1"}, kSortFailedExitCode},  // too many: the real run fails the same way
  };
  for (const Case& c : cases) {
    testing::FolderSnapshot before = testing::SnapshotFolder(dir_.path());
    std::vector<std::string> arguments = {bank()};
    arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
    std::vector<std::string> dry = arguments;
    dry.push_back("/test");
    EXPECT_EQ(Run(dry), c.exit_code) << c.switches[0];
    std::string dry_report = Report();
    EXPECT_EQ(testing::SnapshotFolder(dir_.path()), before) << c.switches[0];

    testing::TempDir copy;
    std::filesystem::copy_file(bank(), copy.File("hord.dat"));
    arguments[0] = copy.File("hord.dat");
    EXPECT_EQ(Run(arguments), c.exit_code);
    // The one difference: the purge record is not written.
    std::string real_report = Report();
    const std::string added = "Purged records added to ";
    if (size_t at = real_report.find(added); at != std::string::npos) {
      real_report.replace(at, added.size(), "Purged records that would be added to ");
    }
    EXPECT_EQ(dry_report, real_report + kTestLine) << c.switches[0];
  }
}

TEST_F(SortRunTest, OnlyARunThatRotatesLeavesItsLineInTheChangeLog) {
  testing::CapturingSystemLog system;
  ChangeLog log({"HordSort", "sysop", ""}, clock_, system, errors_, files_);
  host_.SetChangeLog(log);
  WriteBytes(bank(), BytesOf({LiveAccount("B B", "240314", 0, 0), LiveAccount("A A", "230101"),
                              AccountRecord::Empty(), LiveAccount("C C", "240301")}));
  EXPECT_EQ(Run({bank(), "/DAYS:30", "/ZERO", "/TEST"}), 0);
  EXPECT_EQ(Run({bank(), "/SORTBUF:1"}), kSortFailedExitCode);
  EXPECT_TRUE(system.lines.empty());
  EXPECT_EQ(Run({bank(), "/DAYS:30", "/ZERO", "/ORDER:DATE-"}), 0);
  ASSERT_EQ(system.lines.size(), 1u);
  EXPECT_NE(system.lines[0].find(" HordSort " + bank() +
                                 ": sorted (Date, Descending): 4 records read, 1 kept, 1 deleted, "
                                 "1 old and 1 zero-balance purged; the old data bank is now " +
                                 backup() + "; 2 added to " + purged()),
            std::string::npos)
      << system.lines[0];
}

// "When and why did my account go?": grep on the log file answers, one line per purged account
// written with the run's line, while syslog gets the run's line alone.
TEST_F(SortRunTest, EachPurgedAccountHasALineInTheLogFileWithItsRuleAndItsRecordInThePurgeRecord) {
  testing::CapturingSystemLog system;
  const std::string log_file = dir_.File("changes.log");
  ChangeLog log({"HordSort", "sysop", log_file}, clock_, system, errors_, files_);
  host_.SetChangeLog(log);
  WriteBytes(purged(), BytesOf({LiveAccount("EARLIER ONE", "230101")}));
  WriteBytes(bank(),
             BytesOf({LiveAccount("IDLE ONE", "240101"), AccountRecord::Empty(),
                      LiveAccount("EMPTY HANDS", "240314", 0, 0), LiveAccount("STAYS", "240314"),
                      LiveAccount("NO DATE", "      "), LiveAccount("ODD DATE", "24x101")}));
  ASSERT_EQ(Run({bank(), "/DAYS:30", "/ZERO"}), 0);
  ASSERT_EQ(system.lines.size(), 1u);
  const std::string prefix = "2024-03-15T02:30:00+00:00 sysop HordSort " + bank() + ": ";
  EXPECT_EQ(
      testing::ReadText(log_file),
      system.lines[0] + "\n" +  //
          prefix +
          "account \"IDLE ONE\" (record 1) purged, idle since 2024-01-01 (74 "
          "days): record 2 of " +
          purged() + "\n" + prefix +
          "account \"EMPTY HANDS\" (record 3) purged, zero balances: record 3 of " + purged() +
          "\n" + prefix + "account \"NO DATE\" (record 5) purged, blank date: record 4 of " +
          purged() + "\n" + prefix +
          "account \"ODD DATE\" (record 6) purged, invalid date: record 5 of " + purged() + "\n");
  EXPECT_EQ(NamesIn(ReadBytes(purged()))[2], "EMPTY HANDS");  // the number the line gives
}

// Once the bank is replaced the run lets go of its copy of it: the list and the log's lines
// still name each account as it was stored, a name of every length and byte included.
TEST_F(SortRunTest, AfterTheReplacementTheListAndTheTrailNameEachAccountAsStored) {
  testing::CapturingSystemLog system;
  const std::string log_file = dir_.File("changes.log");
  ChangeLog log({"HordSort", "sysop", log_file}, clock_, system, errors_, files_);
  host_.SetChangeLog(log);
  AccountRecord overlong = LiveAccount("LENGTH BYTE PAST THE ROOM", "231130");
  overlong.bytes()[0] = 40;  // counts as 25
  WriteBytes(bank(),
             BytesOf({LiveAccount("STAYS", "240314"), LiveAccount("SAY \"HI\" \\ THERE", "240101"),
                      overlong, LiveAccount("\x8E\x99 \x01", "      ", 0, 0)}));
  ASSERT_EQ(Run({bank(), "/DAYS:30", "/ZERO", "/LIST"}), 0);
  const std::string report = Report();
  EXPECT_EQ(report.substr(report.find("Accounts purged:")),
            "Accounts purged:\r\n"
            " Record  Name                       Last On  Why\r\n"
            "      2  SAY \"HI\" \\ THERE           240101   idle for 74 days\r\n"
            "      3  LENGTH BYTE PAST THE ROOM  231130   idle for 106 days\r\n"
            "      4  \x8E\x99 \x01" +
                std::string(21 + 2 + 6 + 3, ' ') + "blank date\r\n");
  const std::string prefix = "2024-03-15T02:30:00+00:00 sysop HordSort " + bank() + ": ";
  const std::string text = testing::ReadText(log_file);
  EXPECT_EQ(text.substr(text.find('\n') + 1),
            prefix + "account \"SAY \\\"HI\\\" \\\\ THERE\" (record 2) purged, idle since " +
                "2024-01-01 (74 days): record 1 of " + purged() + "\n" + prefix +
                "account \"LENGTH BYTE PAST THE ROOM\" (record 3) purged, idle since 2023-11-30 " +
                "(106 days): record 2 of " + purged() + "\n" + prefix +
                "account \"\u00C4\u00D6 \u263A\" (record 4) purged, blank date: record 3 of " +
                purged() + "\n");
}

// A run stopped after it put its purged accounts in the purge record and before the rename
// leaves them at its end: the next run finds them there, however many, and adds them only when
// any byte of them differs.
TEST_F(SortRunTest, PurgedAccountsAlreadyAtThePurgeRecordsEndAreAddedOnlyOnce) {
  std::vector<AccountRecord> idle;
  for (int i = 0; i < 600; ++i) idle.push_back(LiveAccount("IDLE " + std::to_string(i), "230101"));
  std::vector<AccountRecord> records = idle;
  records.push_back(LiveAccount("STAYS", "240314"));
  const Bytes earlier = BytesOf({LiveAccount("EARLIER ONE", "220101")});
  Bytes left = earlier;
  const Bytes idle_bytes = BytesOf(idle);
  ASSERT_GT(idle_bytes.size(), 64u * 1024);  // more than one piece of the comparison
  left.insert(left.end(), idle_bytes.begin(), idle_bytes.end());

  WriteBytes(bank(), BytesOf(records));
  WriteBytes(purged(), left);
  ASSERT_EQ(Run({bank(), "/DAYS:30"}), 0);
  EXPECT_EQ(ReadBytes(purged()), left);
  EXPECT_EQ(NamesIn(ReadBytes(bank())), std::vector<std::string>{"STAYS"});

  Bytes other = left;
  other[earlier.size() + 5] ^= 1;  // the first of them differs
  WriteBytes(bank(), BytesOf(records));
  WriteBytes(purged(), other);
  ASSERT_EQ(Run({bank(), "/DAYS:30"}), 0);
  Bytes twice = other;
  twice.insert(twice.end(), idle_bytes.begin(), idle_bytes.end());
  EXPECT_EQ(ReadBytes(purged()), twice);
}

// A run killed between two of the purge record's block writes leaves the first of its records
// at the end: the rerun adds only the rest, and its trail names where each account is.
TEST_F(SortRunTest, ARerunAfterAKillBetweenThePurgeRecordsWritesAddsOnlyTheRecordsNotThereYet) {
  constexpr int kIdle = 1100;  // more than two blocks
  std::vector<AccountRecord> idle;
  for (int i = 0; i < kIdle; ++i)
    idle.push_back(LiveAccount("IDLE " + std::to_string(i), "230101"));
  std::vector<AccountRecord> records = idle;
  records.push_back(LiveAccount("STAYS", "240314"));
  const Bytes earlier = BytesOf({LiveAccount("EARLIER ONE", "220101")});
  Bytes whole = earlier;
  const Bytes idle_bytes = BytesOf(idle);
  whole.insert(whole.end(), idle_bytes.begin(), idle_bytes.end());
  const std::string log_file = dir_.File("changes.log");
  testing::CapturingSystemLog system;
  ChangeLog log({"HordSort", "sysop", log_file}, clock_, system, errors_, files_);
  host_.SetChangeLog(log);
  // The record number the log's line for idle account `i` gives in the purge record.
  auto trail_number = [&](int i) {
    const std::string text = testing::ReadText(log_file);
    const std::string start = "account \"IDLE " + std::to_string(i) + "\" (record ";
    const size_t line = text.find(start);
    if (line == std::string::npos) return std::string("no line");
    const size_t end = text.find('\n', line);
    const size_t number = text.rfind(": record ", end) + 9;
    return text.substr(number, text.find(' ', number) - number);
  };

  const struct {
    const char* what;
    size_t there;       // of the idle records, already at the end
    bool torn;          // and then a few bytes of no record
    size_t next_bytes;  // or the first bytes of the next one, as a kill in its write leaves
  } cases[] = {
      {"none", 0, false, 0},
      {"none, a torn record", 0, true, 0},
      {"one", 1, false, 0},
      {"one block", 512, false, 0},
      {"one block and one", 513, true, 0},
      {"one block and part of the next record", 512, false, 60},
      {"all but one", kIdle - 1, false, 0},
      {"all", kIdle, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes left = earlier;
    left.insert(left.end(), idle_bytes.begin(),
                idle_bytes.begin() +
                    static_cast<std::ptrdiff_t>(c.there * AccountRecord::kSize + c.next_bytes));
    if (c.torn) left.insert(left.end(), {'I', 'D', 'L'});
    WriteBytes(bank(), BytesOf(records));
    WriteBytes(purged(), left);
    std::filesystem::remove(log_file);
    ASSERT_EQ(Run({bank(), "/DAYS:30"}), 0);
    EXPECT_EQ(ReadBytes(purged()), whole);
    EXPECT_EQ(NamesIn(ReadBytes(bank())), std::vector<std::string>{"STAYS"});
    EXPECT_EQ(trail_number(0), "2");
    EXPECT_EQ(trail_number(512), "514");
    EXPECT_EQ(trail_number(kIdle - 1), std::to_string(kIdle + 1));
    EXPECT_NE(testing::ReadText(log_file).find(std::to_string(kIdle) + " added to"),
              std::string::npos);
  }
}

// The purge record takes a big purge a block at a time: a write that fails after the first
// block stops the run with the bank as it was, and the purge record cut back to what it held.
TEST_F(SortRunTest, AFailedWriteAfterThePurgeRecordsFirstBlockLeavesBothFilesAsTheyWere) {
  struct SecondWriteFails : FileSystemWrapper {
    using FileSystemWrapper::FileSystemWrapper;
    FileResult OpenDescriptor(const std::string& path, int flags, mode_t mode, int& fd) override {
      FileResult opened = FileSystemWrapper::OpenDescriptor(path, flags, mode, fd);
      if (opened.ok() && path.ends_with("hord.PRG")) purge_record = fd;
      return opened;
    }
    FileResult WriteAt(int fd, const void* data, size_t size, off_t offset) override {
      if (fd == purge_record && ++writes == 2) return FileResult::Failed(ENOSPC);
      return FileSystemWrapper::WriteAt(fd, data, size, offset);
    }
    int purge_record = -1;
    int writes = 0;
  } files(files_);
  std::vector<AccountRecord> records;
  for (int i = 0; i < 1100; ++i)
    records.push_back(LiveAccount("IDLE " + std::to_string(i), "230101"));
  records.push_back(LiveAccount("STAYS", "240314"));
  const Bytes bank_before = BytesOf(records);
  const Bytes earlier = BytesOf({LiveAccount("EARLIER ONE", "220101")});
  // A killed run's first block at the end stays: the cut takes back only what this run wrote.
  Bytes first_block_left = earlier;
  const Bytes first_block =
      BytesOf(std::vector<AccountRecord>(records.begin(), records.begin() + 512));
  first_block_left.insert(first_block_left.end(), first_block.begin(), first_block.end());
  for (const Bytes& purged_before : {earlier, first_block_left}) {
    files.writes = 0;
    WriteBytes(bank(), bank_before);
    WriteBytes(purged(), purged_before);
    ::hord::Host host{clock_, output_, errors_, files};
    EXPECT_EQ(testing::RunTimeCodeOf([&] { RunHordSort(host, {bank(), "/DAYS:30"}); }), 101);
    EXPECT_EQ(files.writes, 2);
    EXPECT_EQ(ReadBytes(bank()), bank_before);
    EXPECT_EQ(ReadBytes(purged()), purged_before);
  }
}

// The last look at standard output is just before the replacement: a reader gone by then
// leaves the bank as it was, one gone after it leaves the job done.
TEST_F(SortRunTest, AReaderGoneBeforeTheReplacementChangesNothingAndOneGoneAfterLetsItFinish) {
  testing::CapturingSystemLog system;
  ChangeLog log({"HordSort", "sysop", ""}, clock_, system, errors_, files_);
  host_.SetChangeLog(log);
  const AccountRecord idle = LiveAccount("IDLE ONE", "230101");
  const Bytes bank_before = BytesOf({LiveAccount("B B"), idle, LiveAccount("A A")});
  WriteBytes(bank(), bank_before);
  const testing::FolderSnapshot before = testing::SnapshotFolder(dir_.path());

  output_.gone_from = ", Writing";  // the last word before the replacement
  EXPECT_THROW(Run({bank(), "/DAYS:30"}), OutputClosed);
  // The finished work file may stay, as after any stop before the swap: the next run erases it.
  std::filesystem::remove(work());
  EXPECT_EQ(testing::SnapshotFolder(dir_.path()), before);
  EXPECT_TRUE(system.lines.empty());

  output_.gone = false;
  output_.gone_from = "   Total Record In DataBase";  // the report's first line, after it
  EXPECT_THROW(Run({bank(), "/DAYS:30"}), OutputClosed);
  EXPECT_EQ(NamesIn(ReadBytes(bank())), (std::vector<std::string>{"A A", "B B"}));
  EXPECT_EQ(ReadBytes(backup()), bank_before);
  EXPECT_EQ(ReadBytes(purged()), BytesOf({idle}));
  EXPECT_FALSE(PathExists(work()));
  EXPECT_EQ(system.lines.size(), 1u);
}

TEST_F(SortRunTest, ListNamesEachPurgedAccountAndWhy) {
  AccountRecord control = LiveAccount(std::string("BEL\a LF\n", 8), "      ");
  // Records are numbered from 1 by their place in the bank, kept ones included, so the first
  // purged slot is listed as 2.
  std::vector<AccountRecord> records = {
      LiveAccount("KEPT ONE", "240310"),     AccountRecord::Empty(),
      LiveAccount("IDLE ONE", "240101"),     control,
      LiveAccount("GARBLED DATE", "24x101"), LiveAccount("EMPTY HANDS", "240314", 0, 0),
      LiveAccount("SIGNED DATE", "+61222"),
  };
  WriteBytes(bank(), BytesOf(records));
  // /DAYS also takes accounts whose date is blank or cannot be read, each with its own reason.
  // "+61222" does count as a date, 22 December 2006, which is 6293 days before the fixture's
  // clock.
  EXPECT_EQ(Run({bank(), "/DAYS:30", "/ZERO", "/LIST", "/TEST"}), 0);
  std::string report = Report();
  std::string list = report.substr(report.find("Accounts purged:"));
  EXPECT_EQ(list,
            "Accounts purged:\r\n"
            " Record  Name                       Last On  Why\r\n"
            "      2  *                                   deleted\r\n"
            "      3  IDLE ONE                   240101   idle for 74 days\r\n"
            "      4  BEL\a LF\n                            blank date\r\n"
            "      5  GARBLED DATE               24x101   invalid date\r\n"
            "      6  EMPTY HANDS                240314   no time and no bytes\r\n"
            "      7  SIGNED DATE                +61222   idle for 6293 days\r\n" +
                std::string(kTestLine));

  // Without /DAYS and /ZERO only the deleted slot goes; the list follows the counts.
  EXPECT_EQ(Run({bank(), "/LIST"}), 0);
  report = Report();
  EXPECT_EQ(report.substr(report.find("  Records that were deleted")),
            "  Records that were deleted: 1\r\n"
            "Accounts purged:\r\n"
            " Record  Name                       Last On  Why\r\n"
            "      2  *                                   deleted\r\n");
}

TEST_F(SortRunTest, StaleWorkFileIsReplaced) {
  WriteBytes(bank(), BytesOf({LiveAccount("B B"), LiveAccount("A A")}));
  // Five records of filler are longer than the two to be written (605 bytes against 242), so
  // writing over them without cutting the file would leave filler at the end of the bank.
  WriteBytes(work(), Bytes(121 * 5, 'x'));
  EXPECT_EQ(Run({bank()}), 0);
  EXPECT_EQ(NamesIn(ReadBytes(bank())), (std::vector<std::string>{"A A", "B B"}));
  EXPECT_FALSE(PathExists(work()));
}

// A rotation stopped between linking the old bank to a second name and renaming that over the
// backup leaves the second name behind, passwords and all. The next run (but never a test run)
// removes such names, and only those.
TEST_F(SortRunTest, SecondNamesLeftByAStoppedRotationAreRemoved) {
  WriteBytes(bank(), BytesOf({LiveAccount("B B"), LiveAccount("A A")}));
  const std::string linked = backup() + ".0a1b2c.tmp";
  const std::string copied = backup() + ".ffffff.tmp";
  const std::string folder = backup() + ".123456.tmp";
  const std::string other = backup() + ".notours.tmp";
  ASSERT_EQ(::link(bank().c_str(), linked.c_str()), 0);
  WriteBytes(copied, ReadBytes(bank()));
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  WriteBytes(other, {1});

  // A test run writes nothing: it refuses the bank while it has the second name.
  EXPECT_THROW(Run({bank(), "/TEST"}), Refusal);
  EXPECT_TRUE(PathExists(linked));
  EXPECT_TRUE(PathExists(copied));

  // Only a second name of the bank goes: a file of its own may be the only copy of something.
  EXPECT_EQ(Run({bank()}), 0);
  EXPECT_FALSE(PathExists(linked));
  EXPECT_TRUE(PathExists(copied));
  EXPECT_TRUE(PathExists(folder));
  EXPECT_TRUE(PathExists(other));
  EXPECT_EQ(NamesIn(ReadBytes(bank())), (std::vector<std::string>{"A A", "B B"}));
  EXPECT_EQ(NamesIn(ReadBytes(backup())), (std::vector<std::string>{"B B", "A A"}));
}

// After an error the usage text goes where errors go, so that a job's log shows why it stopped.
TEST_F(SortRunTest, UsageWithoutAnExistingDataBankOrAfterAnUnknownSwitch) {
  const std::string usage =
      "Example: Hordsort FileToSort /DAYS:xxx /ORDER:NAME+\r\n"
      "\r\n"
      " /DAYS:xxx = Number of Days Of Inactivity (xxx=Days) before deleting.\r\n"
      "             Note: Records with a blank date will be deleted with this switch.\r\n"
      " /ORDER:   = Specify Sort Order of New Database.  Default = NAME\r\n"
      "             NAME or NAME+ = Ascending  By User Last Name.\r\n"
      "             NAME-         = Descending By User Last Name.\r\n"
      "             DATE or DATE+ = Ascending  By Last In Door Date.\r\n"
      "             DATE-         = Descending By Last In Door Date.\r\n"
      " /SORTBUF:xxxx = Number of records to be sorted.  Default=2000\r\n"
      " /ZERO     = Delete Accounts with Zero balances for both TIME & BYTEs.\r\n"
      " /TEST     = Read and report all, write nothing: what a run would do.\r\n"
      " /LIST     = After the report, one line for each account purged.\r\n"
      " /KEEP:file = Never purge the accounts named in the file, one name a line.\r\n"
      " /RESTORE:name = Only put the account back: its latest copy in the .PRG file.\r\n"
      " /FROM:file = The file /RESTORE takes the account from instead (the .BAK, say).\r\n"
      " /WAIT:n   = Seconds to wait for the door to let go of the bank. Default=60\r\n"
      "\r\n";
  EXPECT_EQ(Run({}), kUsageExitCode);
  EXPECT_EQ(output_.text, kBanner);
  EXPECT_EQ(errors_.text, usage);
  EXPECT_EQ(Run({bank(), "/DAYS:30"}), kUsageExitCode);
  EXPECT_EQ(output_.text, kBanner);
  EXPECT_EQ(errors_.text, "Data bank not found: " + bank() + "\r\n" + usage);
  EXPECT_FALSE(PathExists(bank()));
  EXPECT_EQ(Run({dir_.path()}), kUsageExitCode);

  WriteBytes(bank(), BytesOf({LiveAccount("B B"), LiveAccount("A A")}));
  WriteBytes(work(), {1});
  EXPECT_EQ(Run({bank(), "/ZERO", "/ORDER:DAET"}), kUsageExitCode);
  EXPECT_EQ(output_.text, kBanner);
  EXPECT_EQ(
      errors_.text,
      "Unknown switch value: /ORDER:DAET (NAME, NAME+, NAME-, DATE, DATE+ or DATE-)\r\n" + usage);
  EXPECT_EQ(NamesIn(ReadBytes(bank())), (std::vector<std::string>{"B B", "A A"}));
  EXPECT_EQ(ReadBytes(work()), Bytes{1});  // not even a stale work file is erased
  EXPECT_FALSE(PathExists(backup()));
}

TEST_F(SortRunTest, RefusalsTouchNothing) {
  // These are names the run itself would use for its backup, work or purge file, so sorting such a
  // file would make it overwrite its own input. They are refused in any spelling of case.
  for (const char* name : {"hord.BAK", "hord.bak", "hord.$$$", "hord.Prg"}) {
    std::string path = dir_.File(name);
    WriteBytes(path, BytesOf({LiveAccount("B B"), LiveAccount("A A")}));
    EXPECT_THROW(Run({path}), Refusal) << name;
    EXPECT_EQ(NamesIn(ReadBytes(path)), (std::vector<std::string>{"B B", "A A"}));
    std::filesystem::remove(path);
  }
  WriteBytes(bank(), BytesOf({LiveAccount("B B")}));
  EXPECT_THROW(Run({bank(), "/DAYS:40000"}), Refusal);
  EXPECT_THROW(Run({bank(), "/SORTBUF:70000"}), Refusal);
  // Run clears the text each time, so this speaks for the /SORTBUF:70000 run only.
  EXPECT_EQ(output_.text, kBanner);  // nothing else said before the refusal

  // Too large to index: refused before even a stale work file is erased.
  WriteBytes(bank(), Bytes(121 * 32768, ' '));
  WriteBytes(work(), {1});
  EXPECT_THROW(Run({bank()}), Refusal);
  // 32768 records is one more than LargestDataBankIsSorted shows to be accepted.
  EXPECT_EQ(ReadBytes(bank()).size(), 121u * 32768);
  EXPECT_TRUE(PathExists(work()));
  EXPECT_FALSE(PathExists(backup()));
}

TEST_F(SortRunTest, LargestDataBankIsSorted) {
  std::vector<AccountRecord> records;
  for (int i = 0; i < 32767; ++i) {
    char name[16];
    // The names run backwards from N32766 to N00000. Padding to five digits makes text order the
    // same as number order, so is_sorted can check the result.
    std::snprintf(name, sizeof name, "N%05d", 32766 - i);
    records.push_back(LiveAccount(name));
  }
  WriteBytes(bank(), BytesOf(records));
  // The default buffer of 2,000 would be too small for this many records.
  EXPECT_EQ(Run({bank(), "/SORTBUF:32767"}), 0);
  std::vector<std::string> names = NamesIn(ReadBytes(bank()));
  ASSERT_EQ(names.size(), 32767u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

// Names whose dots are not extensions, or whose extension is not three letters, keep their
// own name; the work file and backup sit beside them.
TEST_F(SortRunTest, DataBankKeepsTheNameItWasFoundBy) {
  struct Case {
    std::string bank;
    std::string work;
    std::string backup;
  };
  const Case cases[] = {
      {"HORD", "HORD.$$$", "HORD.BAK"},
      {"hord.data", "hord.$$$", "hord.BAK"},
      {"bbs.d/hord", "bbs.d/hord.$$$", "bbs.d/hord.BAK"},
      {"HORD.", "HORD.$$$", "HORD.BAK"},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, since several share the same backup and work names.
    TempDir folder;
    std::filesystem::create_directory(folder.File("bbs.d"));
    WriteBytes(folder.File(c.bank), BytesOf({LiveAccount("B B"), LiveAccount("A A")}));
    ASSERT_EQ(Run({folder.File(c.bank)}), 0) << c.bank;
    EXPECT_EQ(NamesIn(ReadBytes(folder.File(c.bank))), (std::vector<std::string>{"A A", "B B"}));
    EXPECT_EQ(NamesIn(ReadBytes(folder.File(c.backup))), (std::vector<std::string>{"B B", "A A"}));
    EXPECT_FALSE(PathExists(folder.File(c.work)));
  }
}

TEST_F(SortRunTest, RelativeNameWithADotInFront) {
  WriteBytes(bank(), BytesOf({LiveAccount("B B"), LiveAccount("A A")}));
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  int code = Run({"./hord.dat"});
  // The working directory belongs to the whole process, so it is put back before the checks and
  // their absolute paths.
  std::filesystem::current_path(before);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(NamesIn(ReadBytes(bank())), (std::vector<std::string>{"A A", "B B"}));
  EXPECT_TRUE(PathExists(backup()));
}

TEST_F(SortRunTest, NamesAreFoundWithoutRegardToCase) {
  WriteBytes(bank(), BytesOf({LiveAccount("B B"), LiveAccount("A A")}));
  WriteBytes(dir_.File("hord.bak"), {9});  // an older backup, spelt in lower case
  EXPECT_EQ(Run({dir_.File("HORD.DAT")}), 0);
  EXPECT_EQ(NamesIn(ReadBytes(bank())), (std::vector<std::string>{"A A", "B B"}));
  // The new bank takes the spelling found on disk; a second file spelt as the argument would leave
  // the old one unsorted beside it.
  EXPECT_FALSE(PathExists(dir_.File("HORD.DAT")));
  EXPECT_EQ(NamesIn(ReadBytes(dir_.File("hord.bak"))), (std::vector<std::string>{"B B", "A A"}));
  // The lower-case backup is replaced under its own spelling, so hord.BAK must not appear next to
  // it.
  EXPECT_FALSE(PathExists(backup()));
}

TEST_F(SortRunTest, NewDataBankKeepsPermissionsAndSymbolicLinks) {
  std::filesystem::create_directory(dir_.File("data"));
  std::string target = dir_.File("data/hord.dat");
  WriteBytes(target, BytesOf({LiveAccount("B B"), LiveAccount("A A")}));
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  std::filesystem::create_symlink(target, bank());
  EXPECT_EQ(Run({bank()}), 0);
  // Renaming the new bank over the link itself would turn it into a plain file and leave the
  // target unsorted.
  EXPECT_TRUE(std::filesystem::is_symlink(bank()));
  EXPECT_EQ(NamesIn(ReadBytes(bank())), (std::vector<std::string>{"A A", "B B"}));
  // The backup goes beside the file the link points to, not beside the link.
  EXPECT_TRUE(PathExists(dir_.File("data/hord.BAK")));
  struct stat info;
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // A count of 1 shows that no second name for the new bank was left behind.
  EXPECT_EQ(info.st_nlink, 1u);
}

TEST_F(SortRunTest, TrailingPartialRecordStaysInTheBackup) {
  Bytes before = BytesOf({LiveAccount("B B"), LiveAccount("A A")});
  before.insert(before.end(), {'x', 'y', 'z'});
  WriteBytes(bank(), before);
  EXPECT_EQ(Run({bank()}), 0);
  // Only the two whole records, 242 of the 245 bytes, reach the new bank; the three odd bytes
  // survive in the backup alone.
  EXPECT_EQ(ReadBytes(bank()).size(), 242u);
  EXPECT_EQ(ReadBytes(backup()), before);
}

TEST_F(SortRunTest, WorkFileThatCannotBeMadeLeavesTheDataBankAlone) {
  Bytes before = BytesOf({LiveAccount("B B"), LiveAccount("A A")});
  WriteBytes(bank(), before);
  // A directory under the work file's name cannot be opened for writing, which stops the run
  // before the rotation.
  std::filesystem::create_directory(work());
  EXPECT_EQ(testing::RunTimeCodeOf([&] { Run({bank()}); }), kAccessDenied);
  EXPECT_EQ(ReadBytes(bank()), before);
  EXPECT_FALSE(PathExists(backup()));
}

TEST_F(SortRunTest, BackupThatCannotBeReplacedLeavesTheDataBankAlone) {
  Bytes before = BytesOf({LiveAccount("B B"), LiveAccount("A A")});
  WriteBytes(bank(), before);
  std::filesystem::create_directory(backup());
  EXPECT_THROW(Run({bank()}), RunTimeError);
  EXPECT_EQ(ReadBytes(bank()), before);
  // Counting every entry also catches a leftover second name of the bank, such as the ".tmp" names
  // above.
  size_t entries = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 3u);  // the data bank, the directory, and the complete work file
}

// The data bank's own path is never read as a switch, even where it looks like one.
TEST_F(SortRunTest, FirstArgumentIsNeverASwitch) {
  // An array and not a pointer to the literal, because mkdtemp writes the chosen name over the
  // X's.
  char pattern[] = "/dev/shm/hord-sort-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) GTEST_SKIP() << "no /dev/shm here";
  std::string folder = std::string(pattern) + "/zone:7";
  std::filesystem::create_directory(folder);
  std::string path = folder + "/hord.dat";
  // A blank date and zero balances: if any part of the path were taken for /ZERO or /DAYS, this
  // account would be purged and the count of 1 sorted would fail.
  WriteBytes(path, BytesOf({LiveAccount("B B", "      ", 0, 0)}));
  int code = Run({path});
  // This folder lies outside the fixture's own, so it is removed here, before the checks.
  std::filesystem::remove_all(pattern);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Report(),
            "Max Elements in Sort Buffer: 2,000\r\n"
            "Number of Days Old to Purge: N/A\r\n"
            "        Sort Order Selected: Name, Ascending. Reading, Sorting, Writing\r\n"
            "   Total Record In DataBase: 1\r\n"
            "       Total Records Sorted: 1\r\n");
}

}  // namespace
}  // namespace hord
