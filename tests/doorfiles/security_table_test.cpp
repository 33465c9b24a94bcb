/*
 * These tests run SecurityTable on real files, with the clock and output sinks of the LayerTest
 * fixture. Opening a table may already write: a missing or empty one gets a first entry, and an
 * older layout is converted through a work file, with the original kept as a backup. After that
 * the table works on one current entry, which ReadCurrent loads, IsChanged compares and
 * WriteCurrent saves, while add, delete and sort rewrite the file and move the index. Expected
 * contents are built as raw bytes, so that markers, reserved bytes and part records are checked as
 * well as fields.
 */
#include "doorfiles/security_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/door_file.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"
#include "tests/support/layer_fixture.h"
#include "tests/support/real_files.h"
#include "tests/support/records.h"
#include "tests/support/run_program.h"
#include "tests/support/run_time_code.h"

namespace hord {
namespace {

using ::hord::testing::Bytes;
using ::hord::testing::BytesOf;
using ::hord::testing::LayerTest;
using ::hord::testing::PathExists;
using ::hord::testing::ReadBytes;
using ::hord::testing::WriteBytes;

// Dereferences the conversion's result unchecked, so it is only for values that a Real6 can hold.
Real6 R(double value) { return *Real6FromDouble(value); }

// The two time fields follow from the level (level 10 gives 11 and 12), so records of different
// levels also differ elsewhere and a mixed-up record shows in a byte comparison.
SecurityRecord Entry(int16_t level, double byte_balance = 0, double bytes_per_day = 0) {
  SecurityRecord r;
  r.SetLevel(level);
  r.SetMaxTimeBalance(static_cast<int16_t>(level + 1));
  r.SetMaxTimePerDay(static_cast<int16_t>(level + 2));
  r.SetMaxByteBalance(R(byte_balance));
  r.SetMaxBytesPerDay(R(bytes_per_day));
  r.SetAnnualTimeCharge(R(1.5));
  r.SetAnnualByteCharge(R(0.25));
  return r;
}

// Takes the levels straight from the file. Byte 0 of a record is the layout marker and bytes 1 and
// 2 are the level, low byte first: 32 00 hex is 50. The loop condition leaves out a part record at
// the end.
std::vector<int16_t> Levels(const std::string& path) {
  Bytes bytes = ReadBytes(path);
  std::vector<int16_t> levels;
  for (size_t at = 0; at + SecurityRecord::kSize <= bytes.size(); at += SecurityRecord::kSize) {
    levels.push_back(static_cast<int16_t>(bytes[at + 1] | bytes[at + 2] << 8));
  }
  return levels;
}

// A record of layout 2.2 (31 bytes) or the old layout (18 bytes), from the same fields.
Bytes OldRecord(const SecurityRecord& r, bool layout22) {
  // Layout 2.2 is the start of the present record with marker 220 in place of 221.
  if (layout22) {
    Bytes b(r.bytes().begin(), r.bytes().begin() + 31);
    b[0] = 220;
    return b;
  }
  // The old layout has no marker byte: it starts at the level and ends after 18 bytes, just ahead
  // of the two annual charges.
  return Bytes(r.bytes().begin() + 1, r.bytes().begin() + 19);
}

class SecurityTableTest : public LayerTest {
 protected:
  FileName Table() { return Host("HORD.TBL"); }
  void WriteTable(const std::vector<SecurityRecord>& records) {
    WriteBytes(Path("HORD.TBL"), BytesOf(records));
  }
};

TEST_F(SecurityTableTest, MissingOrEmptyTableGetsTheFirstEntry) {
  SecurityRecord first;
  first.SetMaxTimeBalance(100);
  first.SetMaxTimePerDay(50);
  first.SetMaxByteBalance(R(200));
  first.SetMaxBytesPerDay(R(100));
  for (bool exists : {false, true}) {
    // Each round must begin without a table; otherwise the second would find the one the first
    // round made.
    std::remove(Path("HORD.TBL").c_str());
    if (exists) WriteBytes(Path("HORD.TBL"), {});
    SecurityTable table(host_, Table());
    EXPECT_EQ(ReadBytes(Path("HORD.TBL")), BytesOf({first}));
    EXPECT_EQ(table.CurrentIndex(), 0);
    EXPECT_EQ(table.LastIndex(), 0);
    EXPECT_EQ(table.Entry().max_time_balance, 100);
    EXPECT_EQ(table.Entry().max_byte_balance, 200);
    EXPECT_EQ(table.Entry().max_bytes_per_day, 100);
    EXPECT_FALSE(table.IsChanged());
  }
  EXPECT_TRUE(NothingWritten());
}

TEST_F(SecurityTableTest, OlderLayoutsAreConvertedKeepingABackup) {
  std::vector<SecurityRecord> records = {Entry(10, 5000, 300), Entry(0, 200, 100),
                                         Entry(110, 99999999, 32767)};
  for (bool layout22 : {true, false}) {
    Bytes old;
    for (const SecurityRecord& r : records) {
      Bytes b = OldRecord(r, layout22);
      old.insert(old.end(), b.begin(), b.end());
    }
    old.insert(old.end(), {1, 2, 3});  // a partial record: not converted, kept in the backup
    WriteBytes(Path("HORD.TBL"), old);
    WriteBytes(Path("HORD.TB$"), {9, 9});  // a previous backup goes first
    // Drops the lines of the previous round, so that Lines() below holds this conversion's
    // messages alone.
    sink_.text.clear();

    SecurityTable table(host_, Table());
    std::vector<SecurityRecord> expected = records;
    // The old layout carries no annual charges, so the converted records have them at zero. Layout
    // 2.2 has them and keeps them.
    if (!layout22) {
      for (SecurityRecord& r : expected) {
        r.SetAnnualTimeCharge(Real6{});
        r.SetAnnualByteCharge(Real6{});
      }
    }
    EXPECT_EQ(ReadBytes(Path("HORD.TBL")), BytesOf(expected));
    EXPECT_EQ(ReadBytes(Path("HORD.TB$")), old);
    // The work file must not be left behind once the conversion is done.
    EXPECT_FALSE(PathExists(Path("HORD.T$$")));
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "",
                           layout22 ? "Converting Security Table 2.2 to 2.2A, Please Wait ..."
                                    : "Converting Old Security Table to 2.2A, Please Wait ...",
                           "", "Original Table Renamed To " + Path("HORD.TB$"), ""}));
    // The constructor also reads the first converted record, so Entry() can be used at once.
    EXPECT_EQ(table.Entry().level, 10);
    EXPECT_EQ(table.Entry().max_byte_balance, 5000);
  }
}

// The door going on in the backup would lose every change made to the table from then on.
TEST_F(SecurityTableTest, ATableAnotherProgramHasOpenIsNotConverted) {
  Bytes old = OldRecord(Entry(10, 5000, 300), /*layout22=*/true);
  WriteBytes(Path("HORD.TBL"), old);
  {
    // A second descriptor in this same process stands in for the other program. It closes at the
    // end of the block, before the second attempt.
    FileDescriptor door = testing::OpenFile(Path("HORD.TBL"), O_RDWR);
    const int64_t slept_before = clock_.slept_ms();
    try {
      SecurityTable table(host_, Table());
      FAIL() << "converted under the door";
    } catch (const FileInUse& busy) {
      EXPECT_NE(std::string(busy.what()).find("was kept open by another program"),
                std::string::npos);
      EXPECT_EQ(busy.status_text(),
                "Security Table Is Open In Another Program, Not Converted! Try Again Later.");
    }
    // The refusal comes only after the whole wait has passed on the fake clock, so the test itself
    // takes no such time.
    EXPECT_EQ(clock_.slept_ms() - slept_before, kScreenWaitMs);
  }
  // A refused conversion leaves no trace: the table is byte for byte the same, with neither backup
  // nor work file made.
  EXPECT_EQ(ReadBytes(Path("HORD.TBL")), old);
  EXPECT_FALSE(PathExists(Path("HORD.TB$")));
  EXPECT_FALSE(PathExists(Path("HORD.T$$")));
  SecurityTable table(host_, Table());  // the door gone, it converts
  // 221 is the marker of the present layout.
  EXPECT_EQ(ReadBytes(Path("HORD.TBL"))[0], 221);
  EXPECT_EQ(ReadBytes(Path("HORD.TB$")), old);
}

TEST_F(SecurityTableTest, EveryFirstByteOpensSafely) {
  for (int marker = 0; marker < 256; ++marker) {
    Bytes bytes(72 * 2, 0);
    bytes[0] = static_cast<uint8_t>(marker);
    WriteBytes(Path("HORD.TBL"), bytes);
    SecurityTable table(host_, Table());
    // The first byte alone picks the layout. 144 bytes are 2 records of 72 under 221, 4 of 31 with
    // 20 bytes over under 220, and 8 of 18 under any other value, where that byte is the low half
    // of a level. The last index is one less each time.
    EXPECT_EQ(table.LastIndex(), marker == 221 ? 1 : marker == 220 ? 3 : 7) << marker;
    EXPECT_EQ(ReadBytes(Path("HORD.TBL"))[0], 221) << marker;
  }
}

TEST_F(SecurityTableTest, ConversionUsesTheNameWithoutExtensionAndKeepsPermissions) {
  WriteBytes(Path("SECTABLE"), OldRecord(Entry(5), false));
  ::chmod(Path("SECTABLE").c_str(), 0640);
  SecurityTable table(host_, Host("SECTABLE"));
  // With no extension to replace, the backup's extension is added to the name.
  EXPECT_TRUE(PathExists(Path("SECTABLE.TB$")));
  EXPECT_FALSE(PathExists(Path("SECTABLE.T$$")));
  struct stat info;
  ::stat(Path("SECTABLE").c_str(), &info);
  // The mask drops the file type bits. The converted table is a new file, so the mode 0640 has to
  // be carried over to it.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(table.Entry().level, 5);
}

TEST_F(SecurityTableTest, ConversionThatCannotCreateItsWorkFileLeavesTheTable) {
  Bytes old = OldRecord(Entry(5), false);
  WriteBytes(Path("HORD.TBL"), old);
  ::mkdir(Path("HORD.T$$").c_str(), 0755);  // the work file cannot be made
  // A folder already has the work file's name, so creating it fails with code 5 before the table
  // is touched.
  EXPECT_EQ(testing::RunTimeCodeOf([&] { SecurityTable table(host_, Table()); }), 5);
  EXPECT_EQ(ReadBytes(Path("HORD.TBL")), old);
}

TEST_F(SecurityTableTest, ConversionInAReadOnlyFolderLeavesTheTable) {
  // The scratch folder is opened up so that the unprivileged run below can reach the table inside
  // it.
  testing::OpenToEveryone(dir_.path());
  ::mkdir(Path("RO").c_str(), 0755);
  Bytes old = OldRecord(Entry(5), true);
  // Written while the folder still allows it; only then is the folder made read-only.
  WriteBytes(Path("RO/HORD.TBL"), old);
  ::chmod(Path("RO").c_str(), 0555);
  // Permission bits do not stop root, so the attempt runs without privileges. Otherwise the result
  // would depend on who runs the tests.
  int code = testing::RunUnprivileged([&] {
    return testing::RunTimeCodeOf([&] { SecurityTable table(host_, Host("RO/HORD.TBL")); });
  });
  EXPECT_EQ(code, 5);
  EXPECT_EQ(ReadBytes(Path("RO/HORD.TBL")), old);
}

TEST_F(SecurityTableTest, ConversionRefusesANameItsBackupWouldTake) {
  Bytes old = OldRecord(Entry(5), false);
  // A table with either of these names would be its own backup or work file. The small letters
  // show that case makes no difference.
  for (const char* name : {"HORD.TB$", "hord.t$$"}) {
    WriteBytes(Path(name), old);
    EXPECT_THROW(SecurityTable table(host_, FileName::FromDos(Path(name))), Refusal);
    EXPECT_EQ(ReadBytes(Path(name)), old);
  }
}

TEST_F(SecurityTableTest, SortPutsTheHighestLevelFirstAndKeepsTheCurrentEntry) {
  WriteTable({Entry(10), Entry(0), Entry(50), Entry(10)});
  SecurityTable table(host_, Table());
  table.SetCurrentIndex(3);
  table.SortByLevel();
  EXPECT_EQ(Levels(Path("HORD.TBL")), (std::vector<int16_t>{50, 10, 10, 0}));
  // The index follows the level, not the record: it was on the second entry of level 10 and lands
  // on the first of the two.
  EXPECT_EQ(table.CurrentIndex(), 1);  // the first record of its level
  // Sorting does not count as a modification, whereas deleting and saving an entry do.
  EXPECT_FALSE(table.Modified());

  // Index 3 is now the only entry of level 0. The table is already in order, so the index stays.
  table.SetCurrentIndex(3);
  table.SortByLevel();
  EXPECT_EQ(table.CurrentIndex(), 3);
}

TEST_F(SecurityTableTest, DeleteKeepsTheIndexOrStepsBackFromTheLast) {
  WriteTable({Entry(1), Entry(2), Entry(3)});
  SecurityTable table(host_, Table());
  table.SetCurrentIndex(1);
  EXPECT_TRUE(table.DeleteEntry());
  EXPECT_EQ(Levels(Path("HORD.TBL")), (std::vector<int16_t>{1, 3}));
  // The index keeps its number and the next record moves up into it, so the entry now shown is
  // level 3.
  EXPECT_EQ(table.CurrentIndex(), 1);
  EXPECT_EQ(table.Entry().level, 3);
  EXPECT_TRUE(table.Modified());

  EXPECT_TRUE(table.DeleteEntry());  // the last one
  EXPECT_EQ(Levels(Path("HORD.TBL")), (std::vector<int16_t>{1}));
  // There is no record left at index 1, so the index steps back to 0 and that entry is read.
  EXPECT_EQ(table.CurrentIndex(), 0);
  EXPECT_EQ(table.Entry().level, 1);

  EXPECT_FALSE(table.DeleteEntry());  // the only one stays
  EXPECT_EQ(Levels(Path("HORD.TBL")), (std::vector<int16_t>{1}));
}

// Counts the writes made to the files it opens.
class CountingWrites : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  // Counts before passing the call on, so a write that fails is counted too.
  FileResult Write(int fd, const void* data, size_t size) override {
    ++writes;
    return FileSystemWrapper::Write(fd, data, size);
  }
  // Writes at an offset need their own count, or an in-place write made this way would go unseen.
  FileResult WriteAt(int fd, const void* data, size_t size, off_t offset) override {
    ++writes;
    return FileSystemWrapper::WriteAt(fd, data, size, offset);
  }
  int writes = 0;
};

// Gives 0 when the file cannot be examined. A changed inode number under the same name shows that
// the file was replaced and not overwritten.
ino_t InodeOf(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The sort and the delete make the new table whole: it replaces the old one by a rename, or,
// where the table has a second name, goes over it in one write. Either way a reader finds the
// old table or the new one, and a part record at the end stays.
TEST_F(SecurityTableTest, SortAndDeleteWriteTheNewTableWhole) {
  const std::vector<SecurityRecord> unsorted = {Entry(5), Entry(10), Entry(20), Entry(0)};
  // Two bytes are less than a record, so they form the part record that has to survive the sort
  // and the delete.
  Bytes tail = {0xEE, 0xEE};
  auto table_bytes = [&](const std::vector<SecurityRecord>& records) {
    Bytes bytes = BytesOf(records);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
  };
  for (bool second_name : {false, true}) {
    SCOPED_TRACE(second_name ? "a second name: in place" : "replaced");
    // The link must go before the new round: it would give the table a second name, and making it
    // again would fail.
    std::remove(Path("HORD.LNK").c_str());
    WriteBytes(Path("HORD.TBL"), table_bytes(unsorted));
    if (second_name) {
      ASSERT_EQ(::link(Path("HORD.TBL").c_str(), Path("HORD.LNK").c_str()), 0);
    }
    // The table works through this wrapper, while the checks read the files directly and so do not
    // disturb the count.
    CountingWrites counting(real_files_);
    ::hord::Host host(clock_, sink_, err_sink_, counting, settings_);
    SecurityTable table(host, Table());
    const ino_t before = InodeOf(Path("HORD.TBL"));

    table.SetCurrentIndex(1);  // level 10
    // Clears the writes made so far, so that the count covers the sort alone.
    counting.writes = 0;
    table.SortByLevel();
    EXPECT_EQ(ReadBytes(Path("HORD.TBL")), table_bytes({Entry(20), Entry(10), Entry(5), Entry(0)}));
    EXPECT_EQ(table.CurrentIndex(), 1);
    if (second_name) {
      // Replacing the file by a rename would leave the second name on the old contents. That is
      // why the inode must stay the same here and both names must show the new table.
      EXPECT_EQ(counting.writes, 1);
      EXPECT_EQ(ReadBytes(Path("HORD.LNK")), ReadBytes(Path("HORD.TBL")));
      EXPECT_EQ(InodeOf(Path("HORD.TBL")), before);
    } else {
      EXPECT_NE(InodeOf(Path("HORD.TBL")), before);
    }

    table.SetCurrentIndex(0);
    counting.writes = 0;
    ASSERT_TRUE(table.DeleteEntry());
    // Deleting the first entry, level 20, moves the other three up and leaves the part record
    // behind them.
    EXPECT_EQ(ReadBytes(Path("HORD.TBL")), table_bytes({Entry(10), Entry(5), Entry(0)}));
    EXPECT_EQ(table.LastIndex(), 2);
    EXPECT_EQ(table.Entry().level, 10);
    if (second_name) {
      EXPECT_EQ(counting.writes, 1);
      EXPECT_EQ(ReadBytes(Path("HORD.LNK")), ReadBytes(Path("HORD.TBL")));
    }

    // Sorted already: nothing is written.
    counting.writes = 0;
    table.SortByLevel();
    EXPECT_EQ(counting.writes, 0);
  }
}

// Another program that keeps the table open for the whole wait keeps it as it is: the sort and
// the delete are refused, on the status line's words.
TEST_F(SecurityTableTest, ATableKeptOpenElsewhereIsNeitherSortedNorShortened) {
  WriteTable({Entry(5), Entry(10), Entry(20)});
  SecurityTable table(host_, Table());
  const Bytes before = ReadBytes(Path("HORD.TBL"));
  // Holding the file open just for reading is enough to block the sort and the delete.
  const int held = ::open(Path("HORD.TBL").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  try {
    table.SortByLevel();
    ADD_FAILURE() << "sorted while open elsewhere";
  } catch (const FileInUse& busy) {
    EXPECT_EQ(busy.status_text(),
              "Security Table Is Open In Another Program, Not Sorted! Try Again Later.");
  }
  EXPECT_THROW(table.DeleteEntry(), FileInUse);
  ::close(held);
  EXPECT_EQ(ReadBytes(Path("HORD.TBL")), before);
  // The same table object works again after a refusal; it need not be opened anew.
  EXPECT_TRUE(table.DeleteEntry());  // once it is let go
}

TEST_F(SecurityTableTest, AddAppendsAClearedRecordAndFindLevelSearchesFromTheFirst) {
  WriteTable({Entry(20), Entry(30)});
  SecurityTable table(host_, Table());
  table.AddEntry();
  EXPECT_EQ(table.CurrentIndex(), 2);
  EXPECT_EQ(table.LastIndex(), 2);
  // The new record is on disk at once, in its cleared state, and the index has moved to it.
  EXPECT_EQ(ReadBytes(Path("HORD.TBL")), BytesOf({Entry(20), Entry(30), SecurityRecord()}));
  EXPECT_FALSE(table.Modified());

  // The index stands on 2, behind the entry looked for, so finding it at 1 shows that the search
  // does not start from the current entry.
  EXPECT_TRUE(table.FindLevel(30));
  EXPECT_EQ(table.CurrentIndex(), 1);
  EXPECT_FALSE(table.FindLevel(99));
  // A search that fails ends on the last entry; it does not go back to index 1, where it began.
  EXPECT_EQ(table.CurrentIndex(), 2);
}

// The entry holds whole numbers without sign. A stored 200.4 is shown as 200 and counts as changed
// from the start, since a save would alter the value. The two odd forms of zero have the same
// value as 0 and do not count.
TEST_F(SecurityTableTest, StoredMaximaLoadRoundedAndWithoutSign) {
  struct Case {
    const char* what;
    Real6 stored;
    int32_t shown;
    bool changed;
  } cases[] = {
      {"200", R(200), 200, false},
      {"200.4", R(200.4), 200, true},
      {"-300", R(-300), 300, true},
      {"199.5", R(199.5), 200, true},
      // The exponent byte 0 makes a real 0 whatever the other bytes hold.
      {"zero with fraction bytes", Real6{{0x00, 0x12, 0x34, 0x56, 0x78, 0x1A}}, 0, false},
      {"negative zero", Real6{{0x00, 0x00, 0x00, 0x00, 0x00, 0x80}}, 0, false},
  };
  for (const Case& c : cases) {
    SecurityRecord stored = Entry(0);
    stored.SetMaxByteBalance(c.stored);
    WriteTable({stored});
    SecurityTable table(host_, Table());
    EXPECT_EQ(table.Entry().max_byte_balance, c.shown) << c.what;
    EXPECT_EQ(table.IsChanged(), c.changed) << c.what;
  }
}

TEST_F(SecurityTableTest, MaximaTooLargeForTheEntryStayAsStoredUnlessEdited) {
  // 3e9 is past the 32-bit maximum of 2147483647, and 40000 is past the 16-bit one of 32767.
  SecurityRecord stored = Entry(0, 3e9, 40000);
  WriteTable({stored});
  SecurityTable table(host_, Table());
  EXPECT_FALSE(table.IsChanged());
  table.WriteCurrent();
  // Saving the unedited entry must give back the stored values, not whatever cut-down numbers the
  // entry shows.
  EXPECT_EQ(ReadBytes(Path("HORD.TBL")), BytesOf({stored}));

  table.ReadCurrent();
  table.Entry().max_bytes_per_day = 500;
  EXPECT_TRUE(table.IsChanged());
  table.WriteCurrent();
  // Only the edited maximum is replaced; the 3e9 next to it stays as stored.
  stored.SetMaxBytesPerDay(R(500));
  EXPECT_EQ(ReadBytes(Path("HORD.TBL")), BytesOf({stored}));
}

TEST_F(SecurityTableTest, WritingAnEntryKeepsMarkerAndReservedBytes) {
  SecurityRecord stored = Entry(7, 1000, 100);
  // Each byte from 35 to 71 gets its own offset as its value, so a byte that is lost or shifted
  // shows in the comparison.
  for (size_t at = 35; at < 72; ++at) stored.bytes()[at] = static_cast<uint8_t>(at);
  WriteTable({stored, Entry(8)});
  SecurityTable table(host_, Table());
  table.Entry().annual_time_charge = R(2.75);
  EXPECT_TRUE(table.IsChanged());
  table.WriteCurrent();
  EXPECT_TRUE(table.Modified());
  stored.SetAnnualTimeCharge(R(2.75));
  // The second record is there to show that saving one entry leaves its neighbour alone.
  EXPECT_EQ(ReadBytes(Path("HORD.TBL")), BytesOf({stored, Entry(8)}));
}

TEST_F(SecurityTableTest, TrailingPartialRecordIsNeverRead) {
  Bytes bytes = BytesOf({Entry(4), Entry(5)});
  // 2 * 72 + 40 = 184 bytes hold two whole records, so the last index is 1.
  bytes.resize(bytes.size() + 40, 0xEE);
  WriteBytes(Path("HORD.TBL"), bytes);
  SecurityTable table(host_, Table());
  EXPECT_EQ(table.LastIndex(), 1);
  table.SetCurrentIndex(1);
  table.ReadCurrent();
  EXPECT_EQ(table.Entry().level, 5);
}

TEST_F(SecurityTableTest, TheChangeLogGetsEachSaveAddDeleteAndSort) {
  SecurityTable table(host_, Table());
  table.Entry().level = 10;
  table.Entry().max_time_balance = 250;
  table.WriteCurrent();
  table.AddEntry();
  // Loads the added record before it is edited.
  table.ReadCurrent();
  table.Entry().level = 20;
  table.WriteCurrent();
  table.SortByLevel();
  // The sort has put level 20 first, so index 1 is now the entry of level 10, the one the last log
  // line reports as deleted.
  table.SetCurrentIndex(1);
  table.ReadCurrent();
  ASSERT_TRUE(table.DeleteEntry());
  const std::vector<std::string> changes = LoggedChanges();
  // One line more than the calls below the constructor would give: creating the first entry is
  // logged too.
  ASSERT_EQ(changes.size(), 6u);
  // The log numbers entries from 1, so index 0 is entry 1. A save lists just the fields that
  // differ, here against a cleared record.
  EXPECT_EQ(changes[0],
            "security entry 1 (level 0) saved: MaxTimeBalance 0 -> 100, MaxTimePerDay 0 -> 50, "
            "MaxByteBalance 0.000 -> 200.000, MaxBytesPerDay 0.000 -> 100.000");
  EXPECT_EQ(changes[1],
            "security entry 1 (level 10) saved: Level 0 -> 10, MaxTimeBalance 100 -> 250");
  EXPECT_EQ(changes[2], "security entry 2 (level 0) added");
  EXPECT_EQ(changes[3], "security entry 2 (level 20) saved: Level 0 -> 20");
  EXPECT_EQ(changes[4], "security table sorted by level, highest first");
  // A delete lists the whole record, zero fields included, so the log still holds what was
  // removed.
  EXPECT_EQ(changes[5],
            "security entry 2 (level 10) deleted: Level 10, MaxTimeBalance 250, MaxTimePerDay 50, "
            "MaxByteBalance 200.000, MaxBytesPerDay 100.000, AnnualTimeCharge 0.000, "
            "AnnualByteCharge 0.000, NewUserTime 0, NewUserBytes 0");
}

}  // namespace
}  // namespace hord
