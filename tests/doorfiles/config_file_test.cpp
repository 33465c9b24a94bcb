/*
 * Checks how the configuration, a text file of seventeen CR LF lines with values in the first ten,
 * is loaded and saved. Constructing a ConfigFile loads the file, or writes the defaults if there
 * is none. A test then edits config.lines(), calls Save and compares the bytes on disk with
 * FileOfLines. Save normalises the values, waits for a lock to go and compares the file with what
 * was loaded, so the order of load, outside edit and save decides the outcome. Waits are measured
 * on the fixture's clock, and screen output, error lines and the change log are captured there
 * too.
 */
#include "doorfiles/config_file.h"

#include <sys/stat.h>

#include "platform/runtime_error.h"
#include "tests/support/door_lock.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/layer_fixture.h"

namespace hord {
namespace {

using ::hord::testing::DosErrorLine;
using ::hord::testing::LayerTest;
using ::hord::testing::ReadText;
using ::hord::testing::WriteText;

// Ten values followed by seven empty lines, 87 bytes in all; a save must give back this exact
// shape.
const char kDefaultFile[] =
    "HANDSHAKE\r\nHORD.DAT\r\nHORD.TBL\r\nHORDW\r\nHORDC\r\nHORDHLP\r\nY\r\nY\r\nY\r\nHORD.SUM\r\n"
    "\r\n\r\n\r\n\r\n\r\n\r\n\r\n";

std::string FileOfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The lines are numbered from 1, so value n here ends up at index n - 1.
std::vector<std::string> Values(const ConfigFile& config) {
  std::vector<std::string> values;
  for (int line = 1; line <= ConfigLines::kCount; ++line) values.push_back(config.lines()[line]);
  return values;
}

class ConfigFileTest : public LayerTest {};

// Beside the door: the configuration is replaced only while nobody else holds it and it is as
// loaded; a save that would write the bytes the file holds writes nothing.
TEST_F(ConfigFileTest, SaveLeavesAFileTheDoorHoldsOrChangedAsItIs) {
  WriteText(Path("HORD.CFG"), kDefaultFile);
  {
    ConfigFile config(files(), Host("HORD.CFG"));
    // Without an edit Save would have nothing to write and would answer kDone without needing the
    // lock.
    config.lines()[kTimePenalty] = "N";
    {
      testing::DoorLock door(Path("HORD.CFG"), 0, 0, 1);
      const int64_t slept_before = clock_.slept_ms();
      EXPECT_EQ(config.Save(kScreenWaitMs), DoorFileOutcome::kBusy);
      // The wait is spent in full, and no longer, before Save gives up.
      EXPECT_EQ(clock_.slept_ms() - slept_before, kScreenWaitMs);
      EXPECT_EQ(ReadText(Path("HORD.CFG")), kDefaultFile);
    }
    // A busy answer loses nothing: the same object still holds the edit and can save it once the
    // lock is gone.
    EXPECT_EQ(config.Save(kScreenWaitMs), DoorFileOutcome::kDone);
    EXPECT_EQ(ReadText(Path("HORD.CFG")),
              FileOfLines({"HANDSHAKE", "HORD.DAT", "HORD.TBL", "HORDW", "HORDC", "HORDHLP", "N",
                           "Y", "Y", "HORD.SUM", "", "", "", "", "", "", ""}));
  }
  // Loaded before the hand edit below, so its picture of the file is out of date when Save
  // compares the two. The pending edit is then given up in favour of what is on disk.
  ConfigFile config(files(), Host("HORD.CFG"));
  config.lines()[kCallersLog] = "N";
  const std::string by_hand = FileOfLines({"INTERUPT", "HORD.DAT"});
  WriteText(Path("HORD.CFG"), by_hand);  // edited with a text editor meanwhile
  EXPECT_EQ(config.Save(kScreenWaitMs), DoorFileOutcome::kChanged);
  EXPECT_EQ(ReadText(Path("HORD.CFG")), by_hand);
}

TEST_F(ConfigFileTest, SaveWithoutChangesWritesNothingEvenWhileTheDoorHasItOpen) {
  WriteText(Path("HORD.CFG"), kDefaultFile);
  ConfigFile config(files(), Host("HORD.CFG"));
  struct stat before;
  ASSERT_EQ(::stat(Path("HORD.CFG").c_str(), &before), 0);
  // With this lock held, a save that had to write would answer kBusy, so kDone below shows that
  // the comparison alone settled it.
  testing::DoorLock door(Path("HORD.CFG"), 0, 0, 1);
  EXPECT_EQ(config.Save(kScreenWaitMs), DoorFileOutcome::kDone);
  struct stat after;
  ASSERT_EQ(::stat(Path("HORD.CFG").c_str(), &after), 0);
  // An equal inode shows that no new file took the old one's place, and an equal time that the old
  // one was not rewritten.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(ConfigFileTest, MissingFileIsWrittenWithTheDefaultsAndLoaded) {
  ConfigFile config(files(), Host("HORD.CFG"));
  EXPECT_EQ(ReadText(Path("HORD.CFG")), kDefaultFile);
  EXPECT_EQ(Values(config),
            (std::vector<std::string>{"HANDSHAKE", "HORD.DAT", "HORD.TBL", "HORDW", "HORDC",
                                      "HORDHLP", "Y", "Y", "Y", "HORD.SUM"}));
  // A file name taken from the configuration is handled as a DOS name, not as a host name.
  EXPECT_EQ(config.DoorFile(kDataBankFile).text(), "HORD.DAT");
  EXPECT_TRUE(config.DoorFile(kDataBankFile).is_dos());
  EXPECT_TRUE(NothingWritten());
}

TEST_F(ConfigFileTest, SaveAfterLoadLeavesItsOwnFileUnchanged) {
  std::string own = FileOfLines({"PCBTRAP", "C:\\BBS\\HORD.DAT", "HORD.TBL", "", "HORDC", "HORDHLP",
                                 "N", " Y", "N ", "D:\\SUM\\HORD.SUM", "", "", "", "", "", "", ""});
  for (const std::string& text : {std::string(kDefaultFile), own}) {
    WriteText(Path("HORD.CFG"), text);
    ConfigFile config(files(), Host("HORD.CFG"));
    config.Save();
    EXPECT_EQ(ReadText(Path("HORD.CFG")), text);
  }
}

TEST_F(ConfigFileTest, ShortFilesLoadEmptyValuesAndSaveSeventeenLines) {
  // The third line has no line end and still counts. The lines that are absent load as empty
  // values, not as the defaults.
  WriteText(Path("HORD.CFG"), "pcbtrap\r\nhord.dat\r\nX.TBL");
  ConfigFile config(files(), Host("HORD.CFG"));
  EXPECT_EQ(Values(config),
            (std::vector<std::string>{"PCBTRAP", "HORD.DAT", "X.TBL", "", "", "", "", "", "", ""}));
  // The single letter is completed to PCBTRAP by Save, and the file grows from three lines to
  // seventeen.
  config.lines()[kCommDriver] = "p";
  config.Save();
  EXPECT_EQ(ReadText(Path("HORD.CFG")), FileOfLines({"PCBTRAP", "HORD.DAT", "X.TBL", "", "", "", "",
                                                     "", "", "", "", "", "", "", "", "", ""}));
}

TEST_F(ConfigFileTest, LinesAfterTheTenthAreIgnoredAndDropped) {
  std::vector<std::string> lines(10, "V");
  lines.push_back("eleven");
  for (int i = 0; i < 10'000; ++i) lines.push_back("more");
  WriteText(Path("HORD.CFG"), FileOfLines(lines));
  ConfigFile config(files(), Host("HORD.CFG"));
  EXPECT_EQ(Values(config), std::vector<std::string>(10, "V"));
  config.Save();
  std::vector<std::string> saved(10, "V");
  // "V" is no known driver letter, so saving turns the first value into HANDSHAKE. The other nine
  // stay, and resizing to 17 adds the seven empty lines that replace the 10,001 extra ones.
  saved[0] = "HANDSHAKE";
  saved.resize(17);
  EXPECT_EQ(ReadText(Path("HORD.CFG")), FileOfLines(saved));
}

TEST_F(ConfigFileTest, NormalisingCapitalisesAndTrimsAsEachLineWants) {
  std::vector<std::string> lines = {" handshake ",
                                    " hord.dat ",
                                    "\xA4"
                                    "a.tbl",
                                    " w ",
                                    "c",
                                    "h\t",
                                    " y ",
                                    " y",
                                    "n  ",
                                    " hord.sum"};
  WriteText(Path("HORD.CFG"), FileOfLines(lines));
  ConfigFile config(files(), Host("HORD.CFG"));
  EXPECT_EQ(Values(config),
            (std::vector<std::string>{"HANDSHAKE", "HORD.DAT",
                                      "\xA5"
                                      "A.TBL",
                                      "W", "C", "H\t", "Y", " Y", "N  ", "HORD.SUM"}));
}

TEST_F(ConfigFileTest, DriverKeywordFollowsTheFirstLetter) {
  struct Case {
    const char* typed;
    // The first letter after leading blanks decides, in either case: p and i have their own
    // keywords, and anything else, even an empty value, gives HANDSHAKE. The keyword is spelled
    // INTERUPT, so a typed "Interrupt" is changed to it.
    const char* saved;
  } cases[] = {{"p", "PCBTRAP"},         {"pcbtrap", "PCBTRAP"},    {"i", "INTERUPT"},
               {"INTERUPT", "INTERUPT"}, {"Interrupt", "INTERUPT"}, {"h", "HANDSHAKE"},
               {"x", "HANDSHAKE"},       {"", "HANDSHAKE"},         {"  i", "INTERUPT"}};
  ConfigFile config(files(), Host("HORD.CFG"));
  for (const Case& c : cases) {
    config.lines()[kCommDriver] = c.typed;
    config.Save();
    EXPECT_EQ(config.lines()[kCommDriver], c.saved) << c.typed;
    // The two extra characters take in the line end, so a longer word that merely begins with the
    // keyword would fail.
    EXPECT_EQ(ReadText(Path("HORD.CFG")).substr(0, std::string(c.saved).size() + 2),
              std::string(c.saved) + "\r\n");
  }
}

TEST_F(ConfigFileTest, BadContentsLoadWithoutHarm) {
  struct Case {
    const char* what;
    std::string text;
    // Just the first line is compared. The strings with NUL bytes need explicit lengths, since a
    // plain literal would stop at the NUL. The megabyte line is cut to 255 characters, and a lone
    // CR or LF ends a line as well as CR LF does.
    std::string first_value;
  } cases[] = {
      {"empty", "", ""},
      {"binary", std::string("\x01\xFF\x80\x1B[2J\x7F", 8) + "\nb",
       std::string("\x01\xFF\x80\x1B[2J\x7F", 8)},
      {"nul bytes", std::string("HA\0ND\r\n", 7), std::string("HA\0ND", 5)},
      {"megabyte line", std::string(1 << 20, 'a') + "\r\nb", std::string(255, 'A')},
      {"unix line ends", "interupt\nx.dat\n", "INTERUPT"},
      {"mac line ends", "interupt\rx.dat\r", "INTERUPT"},
      {"end of text mark",
       "pcbtrap\r\n\x1A"
       "junk\r\n",
       "PCBTRAP"},
  };
  for (const Case& c : cases) {
    WriteText(Path("HORD.CFG"), c.text);
    ConfigFile config(files(), Host("HORD.CFG"));
    EXPECT_EQ(config.lines()[kCommDriver], c.first_value) << c.what;
  }
  EXPECT_TRUE(NothingWritten());
}

TEST_F(ConfigFileTest, MissingFolderShowsItsLineOnceAndEndsWithRunTimeError3) {
  try {
    // The constructor finds no file and tries to write the defaults, which fails because the
    // folder is missing too. Code 3 is the DOS "path not found".
    ConfigFile config(files(), FileName::FromHost(Path("NODIR/HORD.CFG")));
    FAIL() << "no run-time error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code(), 3);
    EXPECT_EQ(error.file(), Path("NODIR/HORD.CFG"));
  }
  EXPECT_EQ(ErrLines(), std::vector<std::string>{
                            DosErrorLine("DIR NOT FOUND", Path("NODIR/HORD.CFG"), "CREAT")});
}

TEST_F(ConfigFileTest, AFolderOfThatNameIsAccessDenied) {
  ::mkdir(Path("HORD.CFG").c_str(), 0755);
  try {
    ConfigFile config(files(), Host("HORD.CFG"));
    FAIL() << "no run-time error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code(), 5);
  }
}

TEST_F(ConfigFileTest, SaveThatCannotWriteKeepsTheOldFile) {
  WriteText(Path("HORD.CFG"), kDefaultFile);
  ConfigFile config(files(), Host("HORD.CFG"));
  // The new text would take 87 - 8 + 200 = 279 bytes, well over the limit of 60 set below, so
  // writing fails part of the way through.
  config.lines()[kDataBankFile] = std::string(200, 'D');
  ::hord::testing::FileSizeLimit full_disk(60);
  try {
    config.Save();
    FAIL() << "no run-time error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code(), 101);
    EXPECT_EQ(error.file(), Path("HORD.CFG"));
  }
  // The old file is longer than the limit itself, so finding it whole shows that the failed save
  // did not overwrite it in place.
  EXPECT_EQ(ReadText(Path("HORD.CFG")), kDefaultFile);
}

TEST_F(ConfigFileTest, TheChangeLogGetsTheLinesThatChanged) {
  ConfigFile config(files(), Host("HORD.CFG"));
  // Typed in small letters but logged as BANK.DAT, because the log compares values after
  // normalising.
  config.lines()[kDataBankFile] = "bank.dat";
  config.lines()[kCallersLog] = "N";
  config.Save();
  config.Save();  // nothing changed since
  // The first line comes from the constructor, which wrote the missing file. The second save adds
  // none.
  EXPECT_EQ(LoggedChanges(),
            (std::vector<std::string>{"configuration written anew",
                                      "configuration saved: DataBankFile \"HORD.DAT\" -> "
                                      "\"BANK.DAT\", CallersLog \"Y\" -> \"N\""}));
}

}  // namespace
}  // namespace hord
