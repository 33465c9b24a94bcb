/*
 * Exercises the DOS-like file layer: retried opens and reads, creating, writing, seeking, name
 * lookup and wildcards, and at the end the line output helpers. A failure is judged by up to three
 * things: the result code, the error lines shown, and the time spent pausing. The layer remembers
 * the file last named to it and uses that name in later error lines, so the order of calls within
 * a test matters. Real files in the fixture's folder stand behind most cases.
 */
#include "dos/dos_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include "dos/line_output.h"
#include "dos/wildcard.h"
#include "platform/files/new_file.h"
#include "tests/support/layer_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using ::hord::testing::DosErrorLine;
using ::hord::testing::LayerTest;
using ::hord::testing::ReadBytes;
using ::hord::testing::WriteBytes;
using ::hord::testing::WriteText;

TEST(RetryCountTest, ReadsTheVariableAsTheOldProgramDid) {
  // Leading blanks and a plus sign are accepted, and `$` starts a hexadecimal number, so "$A" is
  // 10. Anything after the digits, even a blank, makes the value unreadable. Unset, unreadable,
  // zero and negative values give 5, while too large ones stop at 32767.
  struct Case {
    const char* value;
    int16_t expected;
  } cases[] = {
      {nullptr, 5},     {"", 5},          {"3", 3},
      {"   3", 3},      {"\t7", 7},       {"+3", 3},
      {"$A", 10},       {"$a", 10},       {"$7FFF", 32767},
      {"0", 5},         {"-2", 5},        {"-$10", 5},
      {"abc", 5},       {"3x", 5},        {"3 ", 5},
      {"$", 5},         {"+", 5},         {"1", 1},
      {"32767", 32767}, {"32768", 32767}, {"99999999999999999999", 32767},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseRetryCount(c.value), c.expected) << (c.value ? c.value : "(unset)");
  }
}

class DosFilesTest : public LayerTest {};

TEST_F(DosFilesTest, RefusedOpenIsRetriedWithALineAndAPauseEachTime) {
  ::mkdir(Path("HORD.DAT").c_str(), 0755);  // a folder never opens as a file: access denied
  struct Case {
    const char* variable;
    int attempts;
  } cases[] = {{nullptr, 5}, {"3", 3}, {"0", 5}, {"letters", 5}, {"", 5}, {" $2", 2}};
  for (const Case& c : cases) {
    // The variable is changed between opens in one process, so the layer must not keep the count
    // it used for an earlier open.
    SetRetryCountVariable(c.variable);
    err_sink_.text.clear();
    int64_t paused_before = PausedMs();
    Opened opened = RetryOpen(Host("HORD.DAT"), FileAccess::kRead);
    EXPECT_FALSE(opened.handle.is_open());
    std::vector<std::string> lines = ErrLines();
    ASSERT_EQ(static_cast<int>(lines.size()), c.attempts) << c.variable;
    for (const std::string& line : lines) {
      EXPECT_EQ(line, DosErrorLine("ACCESS DENIED", Path("HORD.DAT"), "OPEN"));
    }
    int64_t paused = PausedMs() - paused_before;
    // The pause follows every attempt, the last one too: three attempts take at least 9000 ms and
    // less than 9300.
    EXPECT_GE(paused, 3000 * c.attempts);
    EXPECT_LT(paused, 3100 * c.attempts);
    EXPECT_EQ(opened.result.code, 5);
  }
}

// Another program holds a write lease on the file (it is replacing it): the host's file system
// waited for it already, so the failure is said once, not once per retry.
TEST_F(DosFilesTest, AFileBeingReplacedIsSaidOnceNotRetried) {
  testing::WriteText(Path("HORD.DAT"), "bank");
  testing::ChildProcess lease = testing::StartProgram(TEST_DOOR_PATH, {Path("HORD.DAT"), "lease"});
  // Opening before the child has its lease would simply succeed, so the test waits for its word
  // first. The lease is kept until the open has returned, and only then is the child told to stop.
  ASSERT_TRUE(lease.ReadOutputUntil("ready\n"));
  Opened opened = RetryOpen(Host("HORD.DAT"), FileAccess::kRead);
  lease.Signal(SIGTERM);
  EXPECT_EQ(lease.Wait().exit_code, 0);
  EXPECT_FALSE(opened.handle.is_open());
  EXPECT_EQ(ErrLines(),
            std::vector<std::string>{DosErrorLine("ACCESS DENIED", Path("HORD.DAT"), "OPEN")});
  EXPECT_EQ(opened.result.code, 5);
}

// A missing file (code 2) is an ordinary answer: no line, no pause. A missing folder is reported
// with one line and one pause of about three seconds, but it is not retried like a refused open.
TEST_F(DosFilesTest, MissingFileFailsAtOnceAndMissingFolderOnce) {
  Opened missing = RetryOpen(Host("NONE.DAT"), FileAccess::kRead);
  EXPECT_FALSE(missing.handle.is_open());
  EXPECT_EQ(missing.result.code, 2);
  EXPECT_TRUE(NothingWritten());
  EXPECT_EQ(PausedMs(), 0);

  EXPECT_FALSE(RetryOpen(Host("NODIR/NONE.DAT"), FileAccess::kReadWrite).handle.is_open());
  EXPECT_EQ(ErrLines(), std::vector<std::string>{
                            DosErrorLine("DIR NOT FOUND", Path("NODIR/NONE.DAT"), "OPEN")});
  EXPECT_GE(PausedMs(), 3000);
  EXPECT_LT(PausedMs(), 3100);
}

// The error line names the file as data: a BEL or BS in the name is shown, not rung or acted on.
TEST_F(DosFilesTest, ErrorLineShowsControlBytesOfTheNameAsGlyphs) {
  // `\a` is byte 7 and `\b` is byte 8; in the old PC character set they have the glyphs U+2022 and
  // U+25D8, which the expected line holds.
  RetryOpen(Host("NO\aDIR/NO\bNE.DAT"), FileAccess::kRead);
  EXPECT_EQ(ErrLines(), std::vector<std::string>{DosErrorLine(
                            "DIR NOT FOUND", Path("NO\u2022DIR/NO\u25D8NE.DAT"), "OPEN")});
}

TEST_F(DosFilesTest, EmptyNamesFailWithoutAWord) {
  for (const char* text : {"", "   ", " \t\r"}) {
    FileName name = FileName::FromDos(text);
    Opened opened = RetryOpen(name, FileAccess::kRead);
    EXPECT_FALSE(opened.handle.is_open());
    // The code is 0 although nothing was opened, so a caller has to look at the handle and not at
    // the code alone.
    EXPECT_EQ(opened.result.code, 0);
    EXPECT_FALSE(DosCreate(name, kPrivateMode).handle.is_open());
    EXPECT_FALSE(files().DosExists(name));
  }
  EXPECT_TRUE(NothingWritten());
  EXPECT_EQ(PausedMs(), 0);
}

TEST_F(DosFilesTest, TrailingBlanksAndControlsAreDroppedFromNames) {
  WriteText(Path("HORD.CFG"), "x");
  EXPECT_TRUE(
      RetryOpen(FileName::FromHost(Path("HORD.CFG") + "  \t"), FileAccess::kRead).handle.is_open());
  files().ReportDosError(DosOperation::kRead, 5);  // shows the name as the layer took it
  EXPECT_EQ(ErrLines(),
            std::vector<std::string>{DosErrorLine("ACCESS DENIED", Path("HORD.CFG"), "READ")});
}

TEST_F(DosFilesTest, DosNamesFindFilesWhateverTheirCase) {
  ::mkdir(Path("bbs").c_str(), 0755);
  WriteText(Path("bbs/hord.dat"), "x");
  // The DOS name differs from the host's in both the folder and the file part, and it joins them
  // with a backslash; each part has to be matched without regard to case.
  FileName name = FileName::FromDos(Path("BBS") + "\\HORD.DAT");
  EXPECT_TRUE(RetryOpen(name, FileAccess::kRead).handle.is_open());
  EXPECT_TRUE(files().DosExists(name));
}

TEST_F(DosFilesTest, ErrorLineNamesTheFileLastNamedNotTheFailingHandle) {
  ::mkdir(Path("FOLDER").c_str(), 0755);
  FileDescriptor folder;
  // Opened through the host's files and not through the layer, so the layer never hears the
  // folder's name. The error lines below therefore show `OTHER.DAT`, although the failing handle
  // is the folder's.
  ASSERT_TRUE(real_files_.Open(Path("FOLDER"), O_RDONLY | O_DIRECTORY, folder).ok());
  ASSERT_TRUE(folder.is_open());
  WriteText(Path("OTHER.DAT"), "x");
  SetRetryCountVariable("2");
  Opened other = RetryOpen(Host("OTHER.DAT"), FileAccess::kRead);
  ASSERT_TRUE(other.handle.is_open());
  char byte;
  FileResult read = files().RetryRead(folder, &byte, 1);  // a folder refuses reads: retried
  EXPECT_TRUE(read.failed());
  EXPECT_EQ(read.code, 5);
  // A refused read is retried like a refused open: a count of 2 gives two equal lines.
  EXPECT_EQ(ErrLines(),
            std::vector<std::string>(2, DosErrorLine("ACCESS DENIED", Path("OTHER.DAT"), "READ")));
}

// A handle that is not open gives code 6, and trying again could not help, so there is a single
// line whatever the retry count.
TEST_F(DosFilesTest, ReadOfAHandleNotOpenFailsOnceWithItsCode) {
  char byte;
  EXPECT_TRUE(files().RetryRead(FileDescriptor(), &byte, 1).failed());
  ASSERT_EQ(ErrorLines(), 1);
  EXPECT_NE(ErrLines()[0].find("[6]"), std::string::npos);
  EXPECT_NE(ErrLines()[0].find("during [READ]"), std::string::npos);
}

TEST_F(DosFilesTest, ReadsUpToTheCountAndZeroAtTheEnd) {
  WriteText(Path("F"), "abcdef");
  Opened opened = RetryOpen(Host("F"), FileAccess::kRead);
  char bytes[8] = {};
  EXPECT_EQ(files().RetryRead(opened.handle, bytes, 4).moved, 4);
  EXPECT_EQ(files().RetryRead(opened.handle, bytes, 8).moved, 2);
  // Each read fills the buffer from its start, so the last two letters replace "ab". At the end of
  // the file a read moves 0 bytes, which is not an error and shows no line.
  EXPECT_EQ(std::string(bytes, 2), "ef");
  EXPECT_EQ(files().RetryRead(opened.handle, bytes, 8).moved, 0);
  EXPECT_TRUE(NothingWritten());
}

TEST_F(DosFilesTest, CreateEmptiesAnExistingFileAndReportsAMissingFolder) {
  WriteText(Path("F"), "old contents");
  {
    // The inner scope closes the handle before the file is read back. Had the file not been
    // emptied, writing three bytes over "old contents" would leave "new contents".
    Opened created = DosCreate(Host("F"), kPrivateMode);
    ASSERT_TRUE(created.handle.is_open());
    FileResult put = files().DosWrite(created.handle, "new", 3);
    EXPECT_EQ(put.moved, 3);
    EXPECT_TRUE(put.complete(3));
  }
  EXPECT_EQ(::hord::testing::ReadText(Path("F")), "new");

  Opened failed = DosCreate(Host("NODIR/F"), kPrivateMode);
  EXPECT_FALSE(failed.handle.is_open());
  EXPECT_EQ(failed.result.code, 3);
  EXPECT_EQ(ErrLines(),
            std::vector<std::string>{DosErrorLine("DIR NOT FOUND", Path("NODIR/F"), "CREAT")});
}

TEST_F(DosFilesTest, FailedWriteSetsShortWriteAndShowsItsLine) {
  WriteText(Path("F"), "x");
  // Opened for reading only, so the write is refused. It is reported once and not retried, and
  // `complete` compares the bytes moved with the count asked for.
  Opened opened = RetryOpen(Host("F"), FileAccess::kRead);
  FileResult put = files().DosWrite(opened.handle, "abc", 3);
  EXPECT_FALSE(put.complete(3));
  EXPECT_NE(put.code, 0);
  ASSERT_EQ(ErrorLines(), 1);
  EXPECT_NE(ErrLines()[0].find("during [WRITE]"), std::string::npos);
}

TEST_F(DosFilesTest, SeeksMoveAndReportTheirPosition) {
  WriteBytes(Path("F"), std::vector<uint8_t>(1000, 'x'));
  Opened opened = RetryOpen(Host("F"), FileAccess::kReadWrite);
  const FileDescriptor& handle = opened.handle;
  EXPECT_EQ(files().DosSeek(handle, 0, SeekMethod::kFromEnd).moved, 1000);
  // Record 3 of 121 bytes starts at 363, and ten bytes further on is 373. The later product, 65535
  // times 65535, is 4,294,836,225: it must be computed in 64 bits, and the position may lie beyond
  // the end of the file.
  EXPECT_EQ(files().SeekRecord(handle, 3, 121, SeekMethod::kFromStart).moved, 363);
  EXPECT_EQ(files().DosSeek(handle, 10, SeekMethod::kFromCurrent).moved, 373);
  // beyond 32 bits signed
  EXPECT_EQ(files().SeekRecord(handle, 65535, 65535, SeekMethod::kFromStart).moved,
            65535LL * 65535);
  EXPECT_TRUE(NothingWritten());

  EXPECT_TRUE(files().DosSeek(FileDescriptor(), 0, SeekMethod::kFromStart).failed());
  EXPECT_TRUE(files().SeekRecord(FileDescriptor(), 1, 10, SeekMethod::kFromStart).failed());
  ASSERT_EQ(ErrorLines(), 2);
  EXPECT_NE(ErrLines()[0].find("during [LSEEK]"), std::string::npos);
  EXPECT_NE(ErrLines()[1].find("during [RSEEK]"), std::string::npos);
}

TEST_F(DosFilesTest, SeekTextEndStopsAtTheMarkOfTheLastBlock) {
  // The search covers the last block of 128 bytes, counted from the start of the file, and stops
  // at the first byte 26 in it. With 257 bytes that block starts at 256, so the mark at 200 is
  // ignored; with 256 bytes it starts at 128. Without a mark the position is the end of the file.
  struct Case {
    size_t length;
    std::vector<size_t> marks;
    int64_t expected;
  } cases[] = {
      {0, {}, 0},       {130, {128}, 128}, {130, {}, 130},    {128, {127}, 127},
      {128, {0, 5}, 0}, {300, {10}, 300},  {256, {128}, 128}, {257, {200, 256}, 256},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(c.length, 'a');
    for (size_t at : c.marks) bytes[at] = 26;
    WriteBytes(Path("T"), bytes);
    Opened opened = RetryOpen(Host("T"), FileAccess::kReadWrite);
    files().SeekTextEnd(opened.handle);
    // A seek of 0 from the current position moves nothing and reports where `SeekTextEnd` stopped.
    EXPECT_EQ(files().DosSeek(opened.handle, 0, SeekMethod::kFromCurrent).moved, c.expected)
        << c.length;
  }
  EXPECT_TRUE(NothingWritten());
}

TEST_F(DosFilesTest, SeekTextEndAfterAFailedReadStaysAtTheEnd) {
  WriteText(Path("T"), std::string(200, 'a'));
  // Reads fail on a write-only handle.
  FileDescriptor handle;
  // Write-only access lets the seeks succeed and the read of the last block fail. The position
  // must then be 200, the end, and not 128, where that block starts.
  ASSERT_TRUE(real_files_.Open(Path("T"), O_WRONLY, handle).ok());
  files().SeekTextEnd(handle);
  EXPECT_EQ(files().DosSeek(handle, 0, SeekMethod::kFromCurrent).moved, 200);
  EXPECT_EQ(ErrorLines(), 1);
}

TEST_F(DosFilesTest, ExistsFindsFilesFoldersHiddenFilesAndWildcards) {
  WriteText(Path("hord.dat"), "x");
  WriteText(Path(".hidden"), "x");
  WriteText(Path("HORD"), "x");
  ::mkdir(Path("SUB").c_str(), 0755);
  WriteText(Path("SUB/a.txt"), "x");
  struct Case {
    std::string name;
    bool dos;
    bool expected;
  } cases[] = {
      {Path("hord.dat"), false, true},
      {Path("HORD.DAT"), true, true},
      {Path("SUB"), false, true},
      {Path(".hidden"), false, true},
      {Path("*.DAT"), true, true},
      {Path("?ORD.D?T"), true, true},
      {Path("HORD.*"), true, true},
      {Path("*.BAK"), true, false},
      {Path("SUB") + "\\*.TXT", true, true},
      {Path("SUB") + "\\*.DAT", true, false},
      {Path("NODIR") + "\\*.*", true, false},
      {Path("none.dat"), false, false},
  };
  for (const Case& c : cases) {
    // Names marked `dos` are matched without regard to case and may hold wildcards or backslashes.
    // A wildcard in a missing folder finds nothing and says nothing, unlike an open there.
    FileName name = c.dos ? FileName::FromDos(c.name) : FileName::FromHost(c.name);
    EXPECT_EQ(files().DosExists(name), c.expected) << c.name;
  }
  EXPECT_TRUE(NothingWritten());
}

TEST(WildcardTest, MatchesAsADirectorySearchDid) {
  // `*.*` also matches a name without a dot, and `HORD.*` matches plain "hord" but not "hordx". A
  // `?` needs exactly one character, so "ord.dat" fails, and a pattern must cover the whole name,
  // so "x.dat.bak" fails too.
  struct Case {
    const char* pattern;
    const char* name;
    bool expected;
  } cases[] = {
      {"*", "anything.x", true},      {"*.*", "README", true},        {"*.*", "a.b", true},
      {"HORD.*", "hord", true},       {"HORD.*", "hord.dat", true},   {"HORD.*", "hordx", false},
      {"?ORD.DAT", "word.dat", true}, {"?ORD.DAT", "ord.dat", false}, {"*.DAT", "x.dat.bak", false},
      {"A*B*C", "aXXbYYc", true},     {"A*B*C", "aXXbYY", false},     {"", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.expected) << c.pattern << " " << c.name;
  }
  EXPECT_TRUE(HasWildcard("A?.DAT"));
  EXPECT_FALSE(HasWildcard("HORD.DAT"));
}

class LineOutputTest : public LayerTest {};

TEST_F(LineOutputTest, WritesToTheSinkItIsGiven) {
  WriteStr(sink_, "A");
  WriteLine(sink_, "");
  WriteLine(sink_, "B");
  EXPECT_EQ(sink_.text, "A\r\nB\r\n");
  EXPECT_EQ(RepeatChar('x', 0), "");
  EXPECT_EQ(RepeatChar('x', 3), "xxx");
  // The count wraps at 256, as a one-byte length would: 256 gives nothing and 257 gives one
  // character.
  EXPECT_EQ(RepeatChar('x', 256), "");
  EXPECT_EQ(RepeatChar('x', 257), "x");
}

}  // namespace
}  // namespace hord
