/*
 * Runs the summary editor on scripted keys and checks the screens it draws and what it leaves in
 * HORD.SUM. A test writes the twelve totals, queues keys with Press and Type in the order the
 * editor will take them, and only then calls Edit, which runs one whole session. Text and ColourAt
 * look at the screen as it stands at the end, while Showed and StatusShowed also find what was on
 * it earlier. What was saved is judged by comparing the whole file with SummaryText, or by its
 * inode.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_codes.h"
#include "maint/screens.h"
#include "tests/support/maint_screen_fixture.h"
#include "tests/support/records.h"

namespace hord {
namespace {

using testing::Account;
using testing::ReadText;
using testing::WriteRecords;
using testing::WriteText;

// The file's lines 1 to 12, in file order.
using FileTotals = std::array<int64_t, 12>;

// One decimal number per CR LF line, then four empty lines. The totals 1 to 12 give 9 * 3 + 3 * 4
// + 8 = 47 bytes, and a saved file must match to the last of them.
std::string SummaryText(const FileTotals& totals) {
  std::string text;
  for (int64_t total : totals) text += std::to_string(total) + "\r\n";
  return text + "\r\n\r\n\r\n\r\n";
}

// Gives 0 when the path cannot be looked up. A save that puts a new file under the name changes
// the number even if the text is the same.
ino_t InodeOf(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class SummaryEditorTest : public testing::MaintScreenTest {
 protected:
  void WriteSummary(const FileTotals& totals) { WriteText(Path("HORD.SUM"), SummaryText(totals)); }
  void Edit() {
    SummaryEditor(console_, config());
    // A key left over means the session ended sooner than the test planned.
    EXPECT_EQ(terminal_.keys_left(), 0u);
  }
};

// File order: time stored, time used, current time, penalized time, bytes stored, bytes used,
// current bytes, penalized bytes, users with time, users with bytes, the two charges.
TEST_F(SummaryEditorTest, TotalsAndAveragesAreShownInTheirPlaces) {
  WriteSummary({1, 2, 100, 4, 5, 6, 0, 8, 3, 0, 11, 12});
  Press({kKeyEsc});
  Edit();
  EXPECT_TRUE(terminal_.Showed(25, 2, "Edit Hoardhouse Security Table"));
  // The caption takes 25 columns and the entry field eight, padded with underscores, with one
  // blank after it.
  EXPECT_EQ(Text(4, 6, 34), "Total Time Stored. . . . 1_______ ");
  EXPECT_EQ(Text(43, 6, 34), "Total Time Used: . . . . 2_______ ");
  EXPECT_EQ(Text(4, 8, 28), "Current Time Stored: . . 100");
  EXPECT_EQ(Text(43, 8, 26), "Users With Time Stored:. 3");
  EXPECT_EQ(Text(4, 10, 26), "Penalized Time . . . . . 4");
  EXPECT_EQ(Text(4, 13, 26), "Total Bytes Stored . . . 5");
  EXPECT_EQ(Text(43, 13, 26), "Total Bytes Used:. . . . 6");
  EXPECT_EQ(Text(4, 15, 26), "Current Bytes stored:. . 0");
  EXPECT_EQ(Text(43, 15, 26), "Users With Bytes Stored: 0");
  EXPECT_EQ(Text(4, 17, 26), "Penalized Bytes. . . . . 8");
  EXPECT_EQ(Text(4, 19, 27), "Time Storage Charges . . 11");
  EXPECT_EQ(Text(43, 19, 27), "Byte Storage Charges . . 12");
  // 100 / 3 is cut to 33. The caption fills columns 43 to 67, so the figure starts at 68, where
  // its own colour is checked.
  EXPECT_EQ(Text(43, 10, 38), "Ave Time Balance Stored: 33" + std::string(11, ' '));
  EXPECT_EQ(ColourAt(43, 10), Colour::kGreen);
  EXPECT_EQ(ColourAt(68, 10), Colour::kYellow);
  EXPECT_EQ(Text(43, 17, 38), std::string(38, ' '));  // no account holds bytes
  EXPECT_TRUE(StatusShowed("Edit Entries, (Up), (Dn), (F3) to Re-Build or Hit (PgDn) to Exit"));
}

TEST_F(SummaryEditorTest, RebuildRaisesTotalsAndAsksOnTheWayOut) {
  // One user with 99999 makes the old average 99999, wider than the 30 that replaces it.
  WriteSummary({10, 0, 99999, 0, 5000, 0, 0, 0, 1, 0, 0, 0});
  WriteRecords(Path("HORD.DAT"),
               std::vector<AccountRecord>{AccountRecord::Empty(), Account("A", 30, 500),
                                          Account("B", 0, 700)});
  Press({kKeyF3, kKeyPgDn});
  Type("Y");
  Edit();
  EXPECT_TRUE(terminal_.Showed(43, 10, "Ave Time Balance Stored: 99999"));
  // The wait line reaches the terminal before the scan, while the old totals still stand.
  bool waited = false;
  // Both texts must stand in the same frame; two separate searches could be met by different
  // moments.
  for (const ScreenBuffer& frame : terminal_.frames()) {
    waited |= testing::StatusHas(frame, "Re-Build Sumary Total(s), Please Wait!") &&
              frame.Text(43, 10, 30) == "Ave Time Balance Stored: 99999";
  }
  EXPECT_TRUE(waited);
  // The shorter average leaves nothing of the longer one.
  EXPECT_EQ(Text(43, 10, 38), "Ave Time Balance Stored: 30" + std::string(11, ' '));
  EXPECT_EQ(Text(43, 17, 38), "Ave Byte Balance Stored: 600" + std::string(10, ' '));
  EXPECT_TRUE(terminal_.Showed(20, 23, "Save Changes Made During Edit (y/n)? ( )"));
  // Stored time rises from 10 to the 30 now held, while stored bytes stay at 5000 because 500 +
  // 700 = 1200 is less. Only A holds time but both accounts hold bytes, hence the counts 1 and 2
  // and the byte average 1200 / 2 = 600.
  EXPECT_EQ(ReadText(Path("HORD.SUM")), SummaryText({30, 0, 30, 0, 5000, 0, 1200, 0, 1, 2, 0, 0}));
}

TEST_F(SummaryEditorTest, LeavingWithoutAChangeAsksNothingAndWritesNothing) {
  WriteSummary({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  const ino_t before = InodeOf(Path("HORD.SUM"));
  Press({kKeyDown, kKeyEnter, kKeyUp, kKeyF1, kKeyDown, kKeyPgDn});
  Edit();
  EXPECT_FALSE(StatusShowed("Save Changes"));
  EXPECT_EQ(InodeOf(Path("HORD.SUM")), before);
}

TEST_F(SummaryEditorTest, AnswerNLeavesTheFileAsItWas) {
  const FileTotals totals = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  WriteSummary(totals);
  Type("9");
  Press({kKeyEsc});
  Type("N");
  Edit();
  EXPECT_EQ(ReadText(Path("HORD.SUM")), SummaryText(totals));
  // A second session reads the file again, so the first field is back to 1.
  Press({kKeyEsc});
  Edit();
  EXPECT_EQ(Text(4, 6, 27), "Total Time Stored. . . . 1_");
}

TEST_F(SummaryEditorTest, EditingStartsAgainAtTheFirstField) {
  WriteSummary({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  Press({kKeyDown, kKeyDown, kKeyF1});  // on field 3, a key that does not leave
  Type("7");
  Press({kKeyPgDn});
  Type("Y");
  Edit();
  // Had the cursor stayed where the two Downs left it, the third total would be 7 instead of the
  // first.
  EXPECT_EQ(ReadText(Path("HORD.SUM")), SummaryText({7, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

// A total of nine digits shows its first eight and stays whole while it is not edited.
TEST_F(SummaryEditorTest, LongTotalsAreKeptUnlessEdited) {
  WriteSummary({123456789, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const std::string before = ReadText(Path("HORD.SUM"));
  // Passes over the long field and back. If leaving a field took its value from the screen, the
  // total would shrink to 12345678.
  Press({kKeyDown, kKeyDown, kKeyUp, kKeyUp, kKeyPgDn});
  Edit();
  EXPECT_EQ(Text(4, 6, 34), "Total Time Stored. . . . 12345678 ");
  EXPECT_FALSE(StatusShowed("Save Changes"));
  EXPECT_EQ(ReadText(Path("HORD.SUM")), before);
}

TEST_F(SummaryEditorTest, SummaryThatCannotBeReadIsNotSavedOver) {
  // A socket's name in a folder cannot be opened as a file, not even by root, so this works
  // whoever runs the test.
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = Path("HORD.SUM");
  // Strictly less, so that the zeroed array keeps a NUL after the copied path.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  // Binding creates the name, which stays after the descriptor is closed.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);

  Type("5");
  Press({kKeyPgDn});
  Edit();
  EXPECT_TRUE(StatusShowed("Can't Read (HORD.SUM), Changes Will Not Be Saved!"));
  EXPECT_TRUE(StatusShowed("Can't Read (HORD.SUM), Changes Not Saved!"));
  EXPECT_FALSE(StatusShowed("Save Changes"));
  struct stat info;
  ASSERT_EQ(::lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
}

TEST_F(SummaryEditorTest, SaveThatFailsIsSaid) {
  // The folder does not exist, so the save fails although the editor opened and asked as usual.
  // The message keeps the DOS spelling.
  config().lines()[kSummaryTableFile] = "NODIR\\HORD.SUM";
  Type("5");
  Press({kKeyPgDn});
  Type("Y");
  Edit();
  EXPECT_TRUE(StatusShowed("Can't Write (NODIR\\HORD.SUM), Changes Not Saved!"));
  EXPECT_EQ(terminal_.bells(), 1);
}

}  // namespace
}  // namespace hord
