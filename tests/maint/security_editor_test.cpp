/*
 * Runs SecurityEditor in-process against the fixture's scripted terminal. A test writes HORD.TBL,
 * queues its keys with Press and Type, and lets the editor consume them in that order. It then
 * compares the frames and status lines shown with the table read back from disk. The keys must be
 * queued before the editor is called, because the call returns only when the edit is over. Some
 * tests run the editor twice on the same file, so the second run starts from what the first one
 * left.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_codes.h"
#include "doorfiles/security_record.h"
#include "maint/screens.h"
#include "tests/support/maint_screen_fixture.h"
#include "tests/support/real_files.h"
#include "tests/support/records.h"

namespace hord {
namespace {

using testing::ReadBytes;
using testing::ReadRecords;
using testing::WriteRecords;

// The time balance is derived from the level, so an entry can be recognised by a second value:
// Level(30) carries 130. A test that changes one field can then tell whether the other stayed with
// its entry.
SecurityRecord Level(int16_t level) {
  SecurityRecord r;
  r.SetLevel(level);
  r.SetMaxTimeBalance(static_cast<int16_t>(100 + level));
  return r;
}

std::vector<SecurityRecord> Table(const std::vector<int16_t>& levels) {
  std::vector<SecurityRecord> records;
  for (int16_t level : levels) records.push_back(Level(level));
  return records;
}

class SecurityEditorTest : public testing::MaintScreenTest {
 protected:
  void WriteTable(const std::vector<int16_t>& levels) {
    WriteRecords(Path("HORD.TBL"), Table(levels));
  }
  // Reads the file afresh in stored order, so it shows what the editor wrote and not what it
  // displayed.
  std::vector<int16_t> Levels() const {
    std::vector<int16_t> levels;
    for (const SecurityRecord& r : ReadRecords<SecurityRecord>(Path("HORD.TBL"))) {
      levels.push_back(r.Level());
    }
    return levels;
  }
  // A key left over means the editor ended sooner than the script expected, for example because a
  // question never came up and its answer was not read.
  void Edit() {
    SecurityEditor(console_, config());
    EXPECT_EQ(terminal_.keys_left(), 0u);
  }
  // The record counters shown, in the order they were shown.
  std::vector<std::string> RecordNumbers() const {
    std::vector<std::string> shown;
    for (const ScreenBuffer& frame : terminal_.frames()) {
      // "Record #" fills the first 8 characters, so the search for a space starts at the number:
      // "Record #1/3     " is cut to "Record #1/3".
      std::string text = frame.Text(4, 5, 16);
      text = text.substr(0, text.find(' ', 8));
      // Only repeats in a row are dropped; a record that is left and shown again later is listed
      // again.
      if (shown.empty() || shown.back() != text) shown.push_back(text);
    }
    return shown;
  }
};

TEST_F(SecurityEditorTest, ScreenShowsTheEntryTextsAndKeyBar) {
  WriteTable({30});
  Press({kKeyEsc});
  SecurityEditor(console_, config());
  EXPECT_TRUE(terminal_.Showed(22, 2, "The Hoardhouse Security Table Editor"));
  EXPECT_TRUE(terminal_.Showed(4, 5, "Record #1/1"));
  EXPECT_TRUE(terminal_.Showed(4, 7, "Users Security Level . . . 30"));
  EXPECT_TRUE(terminal_.Showed(4, 9, "Maximum Time Balance . . . 130__ "));
  EXPECT_TRUE(terminal_.Showed(4, 15, "Annual Charge For Storing Time  0.000___"));
  EXPECT_TRUE(terminal_.Showed(4, 19, "Default New User BYTE Level. .  0____"));
  EXPECT_TRUE(terminal_.Showed(45, 7, "Security Level Range (0-110)"));
  EXPECT_TRUE(terminal_.Showed(45, 12, "values will become users defaults."));
  EXPECT_TRUE(terminal_.Showed(45, 19, "New Account Starting Byte Value."));
  EXPECT_TRUE(StatusShowed("Edit Entries, (Up, Dn, PgUp, PgDn), (ESC) to Exit"));
  // The last frame still holds the key bar, which is gone from the screen once the editor has
  // returned, so its text and colours are read from the frame.
  const ScreenBuffer& shown = terminal_.frames().back();
  EXPECT_EQ(shown.Text(2, 25, 78),
            "F1-    F2-     F3-Add  F4-Sort F5-Del  F6-     F7-     F8-     "
            "F9-     F0-    ");
  // The bar starts at column 2, which puts "Add" at 20 to 22 and "Sort" at 28 to 31. Columns 31
  // and 32 therefore check that the yellow of a label stops right at its last letter.
  EXPECT_EQ(shown.At(2, 25).attribute, MakeAttribute(Colour::kLightCyan, Colour::kBlue));
  EXPECT_EQ(shown.At(20, 25).attribute, MakeAttribute(Colour::kYellow, Colour::kBlue));
  EXPECT_EQ(shown.At(31, 25).attribute, MakeAttribute(Colour::kYellow, Colour::kBlue));
  EXPECT_EQ(shown.At(32, 25).attribute, MakeAttribute(Colour::kLightCyan, Colour::kBlue));
  EXPECT_EQ(Text(1, 25, 80), std::string(80, ' '));  // erased on the way out
  EXPECT_EQ(Levels(), (std::vector<int16_t>{30}));
}

TEST_F(SecurityEditorTest, PagesWrapAroundBothEnds) {
  WriteTable({30, 20, 10});
  // From record 1, PgUp wraps to 3, the first PgDn wraps back to 1 and the second goes on to 2.
  Press({kKeyPgUp, kKeyPgDn, kKeyPgDn, kKeyEsc});
  Edit();
  EXPECT_EQ(RecordNumbers(),
            (std::vector<std::string>{"Record #1/3", "Record #3/3", "Record #1/3", "Record #2/3"}));
}

TEST_F(SecurityEditorTest, ChangedEntryAsksBeforeItIsWritten) {
  WriteTable({30, 20, 10});
  const std::vector<uint8_t> before = ReadBytes(Path("HORD.TBL"));
  Type("45");
  Press({kKeyPgDn});
  Type("N");
  Press({kKeyEsc});
  Edit();
  EXPECT_TRUE(terminal_.Showed(28, 23, "Save Change's (y/n)? ( )"));
  EXPECT_EQ(RecordNumbers().back(), "Record #2/3");  // N moves on all the same
  EXPECT_EQ(ReadBytes(Path("HORD.TBL")), before);    // and nothing written, nothing sorted
  EXPECT_FALSE(testing::StatusHas(cells(), "Sorting"));
}

TEST_F(SecurityEditorTest, WrittenEntryIsSortedIntoPlaceOnExit) {
  WriteTable({30, 20, 10});
  // Typing overwrites in place: 5 over 30 gives 50, and Del takes away the 0 left behind.
  Type("5");
  Press({kKeyDel, kKeyEsc});
  Type("Y");
  Edit();
  EXPECT_EQ(Text(26, 23, 30), "Sorting Table, Please Wait ...");
  // The table is kept in descending order of level, so the first entry, now 5, moves to the end.
  EXPECT_EQ(Levels(), (std::vector<int16_t>{20, 10, 5}));
  SecurityRecord written = Level(30);  // the rest of the entry as it was
  written.SetLevel(5);
  EXPECT_EQ(ReadRecords<SecurityRecord>(Path("HORD.TBL"))[2], written);
}

TEST_F(SecurityEditorTest, MaximumTooLargeForItsFieldShowsAsStoredAndStaysUnlessEdited) {
  std::vector<SecurityRecord> table = Table({30});
  // 40000 is above 32767, the largest value a signed 16-bit field can hold.
  table[0].SetMaxBytesPerDay(LongToReal6(40000));
  WriteRecords(Path("HORD.TBL"), table);
  const std::vector<uint8_t> before = ReadBytes(Path("HORD.TBL"));
  // Four Downs lead from the level to the daily byte maximum; Enter then leaves that field without
  // an edit.
  Press({kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyEnter, kKeyEsc});
  Edit();
  EXPECT_NE(cells().RowText(13).find("40000"), std::string::npos) << cells().RowText(13);
  EXPECT_FALSE(StatusShowed("Save Change's"));
  EXPECT_EQ(ReadBytes(Path("HORD.TBL")), before);

  // A second run on the unchanged file, this time with an edit: 500 over 40000 gives 50000, and
  // two Dels make it 500.
  Press({kKeyDown, kKeyDown, kKeyDown, kKeyDown});
  Type("500");
  Press({kKeyDel, kKeyDel, kKeyEnter, kKeyEsc});
  Type("Y");
  Edit();
  EXPECT_EQ(ReadRecords<SecurityRecord>(Path("HORD.TBL"))[0].MaxBytesPerDay(), LongToReal6(500));
}

// 70000 read into 16 bits gives 4464; typed in, that is still the operator's edit.
TEST_F(SecurityEditorTest, ValueTypedOverATooLargeMaximumReplacesItWhateverItIs) {
  std::vector<SecurityRecord> table = Table({30});
  table[0].SetMaxBytesPerDay(LongToReal6(70000));
  WriteRecords(Path("HORD.TBL"), table);
  Press({kKeyDown, kKeyDown, kKeyDown, kKeyDown});
  // 70000 - 65536 = 4464, so comparing the typed number with a 16-bit reading of the stored one
  // would find no change and lose the edit.
  Type("4464");
  Press({kKeyDel, kKeyEnter, kKeyEsc});
  Type("Y");
  Edit();
  EXPECT_TRUE(StatusShowed("Save Change's (y/n)? ( )"));
  EXPECT_EQ(ReadRecords<SecurityRecord>(Path("HORD.TBL"))[0].MaxBytesPerDay(), LongToReal6(4464));
}

TEST_F(SecurityEditorTest, NoQuestionWithoutAChange) {
  WriteTable({30, 20});
  Press({kKeyDown, kKeyEnter, kKeyPgDn, kKeyEsc});
  Edit();
  EXPECT_FALSE(StatusShowed("Save Change's"));
}

TEST_F(SecurityEditorTest, EditingResumesAtTheFieldLeft) {
  WriteTable({30, 20});
  // The Down moves to the time balance of record 1. After PgDn the same field is active in record
  // 2, so 777 lands there and not in the level.
  Press({kKeyDown, kKeyPgDn});
  Type("777");
  Press({kKeyEsc});
  Type("Y");
  Edit();
  std::vector<SecurityRecord> table = ReadRecords<SecurityRecord>(Path("HORD.TBL"));
  EXPECT_EQ(table[0].MaxTimeBalance(), 130);
  EXPECT_EQ(table[1].MaxTimeBalance(), 777);
}

TEST_F(SecurityEditorTest, AddedEntryIsShownLastAndCausesNoSort) {
  // Ascending on purpose: a sort on exit would give 30, 10, 0, so the order 10, 30, 0 shows that
  // none took place.
  WriteTable({10, 30});
  Press({kKeyF3, kKeyEsc});
  Edit();
  EXPECT_EQ(RecordNumbers().back(), "Record #3/3");
  // The field being edited is padded with \xB0, the others with underscores; the three-wide level
  // field shows 0 as "0__" once it is left.
  EXPECT_TRUE(terminal_.Showed(4, 7, "Users Security Level . . . 0\xB0\xB0 "));
  EXPECT_EQ(Levels(), (std::vector<int16_t>{10, 30, 0}));
  EXPECT_EQ(ReadRecords<SecurityRecord>(Path("HORD.TBL"))[2], SecurityRecord());
}

// The table takes 111 entries, levels 0 to 110.
TEST_F(SecurityEditorTest, AddStopsAt111Entries) {
  // One short of the limit: F3 fills the table in the first run and is refused in the second.
  std::vector<int16_t> levels(110, 1);
  WriteTable(levels);
  Press({kKeyF3, kKeyEsc});
  Edit();
  EXPECT_EQ(RecordNumbers().back(), "Record #111/111");

  Press({kKeyF3, kKeyEsc});  // the Esc answers the message and then ends the edit
  Edit();
  EXPECT_TRUE(StatusShowed("Maximum Records Possible Is (110), Strike Any Key To Continue!"));
  EXPECT_EQ(Levels().size(), 111u);
}

TEST_F(SecurityEditorTest, SortKeepsTheEntryShown) {
  WriteTable({10, 0, 50, 10});
  // PgDn shows the entry of level 0, which the sort moves from second to fourth place; the counter
  // has to follow it. Both entries of level 10 are kept.
  Press({kKeyPgDn, kKeyF4, kKeyEsc});
  Edit();
  EXPECT_TRUE(StatusShowed("Sorting Table, Please Wait ..."));
  EXPECT_EQ(RecordNumbers().back(), "Record #4/4");
  EXPECT_EQ(Text(4, 7, 30), "Users Security Level . . . 0__");
  EXPECT_EQ(Levels(), (std::vector<int16_t>{50, 10, 10, 0}));
}

// A table of the 2.2 layout (31-byte records, marker 220) is converted as the screen opens;
// what the conversion says reaches the terminal before the form covers it.
TEST_F(SecurityEditorTest, ConversionOfAnOldTableIsShownAsItRuns) {
  std::vector<uint8_t> old(31 * 3, 0);
  for (size_t at = 0; at < old.size(); at += 31) old[at] = 220;
  testing::WriteBytes(Path("HORD.TBL"), old);
  Press({kKeyEsc});
  Edit();
  bool converting = false, renamed = false;
  // The test does not depend on which row the messages land on, so all 25 are searched.
  for (int row = 1; row <= 25; ++row) {
    converting |= RowShowed(row, "Converting Security Table 2.2 to 2.2A, Please Wait ...");
    renamed |= RowShowed(row, "Original Table Renamed To HORD.TB$");
  }
  EXPECT_TRUE(converting);
  EXPECT_TRUE(renamed);
  EXPECT_EQ(Levels().size(), 3u);
}

TEST_F(SecurityEditorTest, DeleteOfTheLastEntryShowsTheOneBefore) {
  WriteTable({30, 20, 10});
  // PgUp on the first entry wraps to the last, so F5 deletes record 3 and the display falls back
  // to 2 of 2.
  Press({kKeyPgUp, kKeyF5, kKeyEsc});
  Edit();
  EXPECT_EQ(RecordNumbers().back(), "Record #2/2");
  EXPECT_EQ(Levels(), (std::vector<int16_t>{30, 20}));
}

TEST_F(SecurityEditorTest, OnlyEntryIsNotDeleted) {
  WriteTable({7});
  const std::vector<uint8_t> before = ReadBytes(Path("HORD.TBL"));
  Press({kKeyF5, kKeyEsc});
  Edit();
  EXPECT_TRUE(StatusShowed("The Only Entry In The Table Can't Be Deleted!"));
  EXPECT_EQ(ReadBytes(Path("HORD.TBL")), before);
}

TEST_F(SecurityEditorTest, AnOldTableTheDoorHasOpenIsLeftAsItIsAndTheStatusLineSaysWhy) {
  std::vector<uint8_t> old(31, 0);
  old[0] = 220;  // layout 2.2
  testing::WriteBytes(Path("HORD.TBL"), old);
  {
    // Held open for the whole of Edit, since the conversion is tried as the screen opens.
    FileDescriptor door = testing::OpenFile(Path("HORD.TBL"), O_RDWR);
    Edit();  // nothing to edit: the screen does not open
  }
  EXPECT_TRUE(StatusShowed("Security Table Is Open In Another Program, Not Converted!"));
  EXPECT_EQ(testing::ReadBytes(Path("HORD.TBL")), old);
}

// A table the door keeps open is neither sorted nor shortened: the status line says so, and the
// editor goes on with the table as it was, the entry shown as before.
TEST_F(SecurityEditorTest, ATableTheDoorKeepsOpenIsLeftAsItIsAndTheEditorGoesOn) {
  WriteTable({10, 0, 50});
  const std::vector<uint8_t> before = ReadBytes(Path("HORD.TBL"));
  // Neither refusal waits for a key: F5 right after F4 still acts, and the single Esc ends the
  // edit.
  Press({kKeyPgDn, kKeyF4, kKeyF5, kKeyEsc});
  {
    // An open for reading alone is enough to hold off both the sort and the delete.
    FileDescriptor door = testing::OpenFile(Path("HORD.TBL"), O_RDONLY);
    Edit();
  }
  EXPECT_TRUE(
      StatusShowed("Security Table Is Open In Another Program, Not Sorted! Try Again Later."));
  EXPECT_TRUE(
      StatusShowed("Security Table Is Open In Another Program, Not Deleted! Try Again Later."));
  EXPECT_EQ(RecordNumbers().back(), "Record #2/3");
  EXPECT_EQ(ReadBytes(Path("HORD.TBL")), before);
}

}  // namespace
}  // namespace hord
