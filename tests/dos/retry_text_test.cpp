/*
 * Checks RetryText on real files in the fixture's folder: lines read after Reset, and text written
 * after Rewrite, Append or RewriteReplacing and completed by Close. Opening and closing answer 0
 * or an error code, which the tests set against the bytes on disk and the error lines. The
 * replacing tests also list the folder, since new text goes either through a second file or into
 * the old one, and neither may leave an extra name.
 */
#include "dos/retry_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/file_size_limit.h"
#include "tests/support/layer_fixture.h"
#include "tests/support/run_program.h"

namespace hord {
namespace {

using ::hord::testing::DosErrorLine;
using ::hord::testing::LayerTest;
using ::hord::testing::ReadText;
using ::hord::testing::WriteText;

class RetryTextTest : public LayerTest {
 protected:
  std::vector<std::string> ReadAll(const std::string& name, size_t max_length = 255) {
    RetryText text(files(), Host(name));
    EXPECT_EQ(text.Reset(), 0);
    std::vector<std::string> lines;
    // Eof is asked before each read, so an empty file gives no lines rather than one empty line.
    while (!text.Eof()) {
      std::string line;
      EXPECT_EQ(text.ReadLine(line, max_length), 0);
      lines.push_back(line);
    }
    EXPECT_EQ(text.Close(), 0);
    return lines;
  }
  // The names in the test folder.
  std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(RetryTextTest, ReadsEveryKindOfLineEndAndStopsAtCode26) {
  using Lines = std::vector<std::string>;
  // A lone CR ends a line too, so a, CR, CR, b is three lines with an empty one between. Byte 26
  // ends the text even in mid-line, while a zero byte is ordinary text. The literals are split
  // after \x1A because a hex escape swallows the hex digits that follow it, here a or b.
  struct Case {
    std::string text;
    Lines expected;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\r\n\x1A"
       "after",
       {"a"}},
      {"a\x1A"
       "b\r\n",
       {"a"}},
      {"", {}},
      {std::string(127, 'x') + "\r\nz", {std::string(127, 'x'), "z"}},  // CR LF across blocks
      {std::string("n\0l", 3) + "\r\n", {std::string("n\0l", 3)}},
  };
  for (const Case& c : cases) {
    WriteText(Path("T"), c.text);
    EXPECT_EQ(ReadAll("T"), c.expected) << c.text;
  }
}

TEST_F(RetryTextTest, LongLinesAreCutAndTheirRestSkipped) {
  WriteText(Path("T"), std::string(1'000'000, 'q') + "\r\nnext\r\n");
  EXPECT_EQ(ReadAll("T", 255), (std::vector<std::string>{std::string(255, 'q'), "next"}));
}

TEST_F(RetryTextTest, OpeningAnswersTheCodeOfTheFailure) {
  RetryText missing(files(), Host("NONE"));
  EXPECT_EQ(missing.Reset(), 2);
  EXPECT_TRUE(NothingWritten());
  RetryText no_folder(files(), Host("NODIR/NONE"));
  EXPECT_EQ(no_folder.Reset(), 3);
  EXPECT_EQ(no_folder.Rewrite(), 3);
  EXPECT_EQ(ErrorLines(), 2);
  RetryText empty(files(), FileName::FromDos("  "));
  EXPECT_EQ(empty.Reset(), 2);
  EXPECT_EQ(empty.Rewrite(), 3);
  EXPECT_EQ(ErrorLines(), 2);
}

TEST_F(RetryTextTest, OutputReachesTheFileIn128ByteBlocks) {
  RetryText text(files(), Host("T"));
  ASSERT_EQ(text.Rewrite(), 0);
  text.Write(std::string(127, 'a'));
  EXPECT_EQ(ReadText(Path("T")), "");
  // This is the 128th byte, which fills the block and sends it out. The four bytes cd, CR and LF
  // then wait until Close, for 132 in all.
  text.Write("b");
  EXPECT_EQ(ReadText(Path("T")).size(), 128u);
  text.WriteLine("cd");
  EXPECT_EQ(ReadText(Path("T")).size(), 128u);
  EXPECT_EQ(text.Close(), 0);
  EXPECT_EQ(ReadText(Path("T")), std::string(127, 'a') + "bcd\r\n");
}

// New text starts at the first mark and no old mark survives: old with three marks becomes oldnew,
// with no line end put between. After 200 characters the mark lies in the second 128-byte block,
// at offset 72.
TEST_F(RetryTextTest, AppendCreatesOrWritesOverTheEndOfFileMark) {
  struct Case {
    bool exists;
    std::string before;
    std::string after;
  } cases[] = {
      {false, "", "new\r\n"},
      {true, "", "new\r\n"},
      {true, "old\r\n", "old\r\nnew\r\n"},
      {true, "old\r\n\x1A", "old\r\nnew\r\n"},
      {true, "old\x1A\x1A\x1A",
       "old"
       "new\r\n"},
      {true, std::string(200, 'o') + "\x1A", std::string(200, 'o') + "new\r\n"},
  };
  for (const Case& c : cases) {
    std::remove(Path("T").c_str());
    if (c.exists) WriteText(Path("T"), c.before);
    RetryText text(files(), Host("T"));
    ASSERT_EQ(text.Append(), 0);
    text.WriteLine("new");
    EXPECT_EQ(text.Close(), 0);
    EXPECT_EQ(ReadText(Path("T")), c.after) << c.before;
  }
}

TEST_F(RetryTextTest, ReplacingRewriteLeavesTheOldFileUntilClose) {
  WriteText(Path("CFG"), "old\r\n");
  ::chmod(Path("CFG").c_str(), 0640);
  RetryText text(files(), Host("CFG"));
  ASSERT_EQ(text.RewriteReplacing(), 0);
  text.Write(std::string(300, 'n'));
  EXPECT_EQ(ReadText(Path("CFG")), "old\r\n");
  EXPECT_EQ(Entries().size(), 2u);  // the temporary file beside it
  EXPECT_EQ(text.Close(), 0);
  EXPECT_EQ(ReadText(Path("CFG")), std::string(300, 'n'));
  EXPECT_EQ(Entries(), std::vector<std::string>{"CFG"});
  struct stat info;
  ::stat(Path("CFG").c_str(), &info);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(RetryTextTest, ReplacingRewriteGoesInPlaceThroughLinks) {
  WriteText(Path("REAL"), "old");
  ::symlink(Path("REAL").c_str(), Path("LINK").c_str());
  ::link(Path("REAL").c_str(), Path("HARD").c_str());
  // Each pass writes its own name and reads it back through REAL. Renaming a new file over LINK or
  // HARD would have left REAL with its earlier text.
  for (const char* name : {"LINK", "HARD"}) {
    RetryText text(files(), Host(name));
    ASSERT_EQ(text.RewriteReplacing(), 0);
    text.Write(name);
    EXPECT_EQ(text.Close(), 0);
    EXPECT_EQ(ReadText(Path("REAL")), name);  // the door's file itself was written
  }
  struct stat info;
  ::lstat(Path("LINK").c_str(), &info);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"HARD", "LINK", "REAL"}));
}

TEST_F(RetryTextTest, ReplacingRewriteOfAReadOnlyFileFailsAsInPlace) {
  testing::OpenToEveryone(dir_.path());
  WriteText(Path("CFG"), "old");
  ::chmod(Path("CFG").c_str(), 0444);
  // Root passes over permission bits, so the call runs unprivileged. The folder is opened up
  // first, which leaves the file's own 0444 mode as the cause of code 5.
  int code = testing::RunUnprivileged([&] {
    RetryText text(files(), Host("CFG"));
    return text.RewriteReplacing();
  });
  EXPECT_EQ(code, 5);
  EXPECT_EQ(ReadText(Path("CFG")), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"CFG"});
}

TEST_F(RetryTextTest, ReplacingRewriteThatCannotWriteKeepsTheOldFile) {
  WriteText(Path("CFG"), "old contents\r\n");
  RetryText text(files(), Host("CFG"));
  ASSERT_EQ(text.RewriteReplacing(), 0);
  {
    ::hord::testing::FileSizeLimit full_disk(100);
    // The limit is hit while full blocks go out and is lifted before Close, so the 101 there shows
    // that a write failure is kept until the close.
    text.Write(std::string(300, 'n'));
  }
  EXPECT_EQ(text.Close(), 101);
  EXPECT_EQ(ReadText(Path("CFG")), "old contents\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"CFG"});
  EXPECT_GE(ErrorLines(), 1);
}

// A file of two names is written over where it is: never emptied, and a full disk leaves the
// old text.
TEST_F(RetryTextTest, ReplacingRewriteInPlaceWritesTheWholeTextAtTheClose) {
  WriteText(Path("CFG"), "old contents\r\n");
  ::link(Path("CFG").c_str(), Path("HARD").c_str());
  RetryText text(files(), Host("CFG"));
  ASSERT_EQ(text.RewriteReplacing(), 0);
  text.Write(std::string(300, 'n'));
  EXPECT_EQ(ReadText(Path("CFG")), "old contents\r\n");
  {
    ::hord::testing::FileSizeLimit full_disk(100);
    // Here the limit surrounds Close instead, because in-place replacement sends nothing to the
    // file before then.
    EXPECT_EQ(text.Close(), 101);
  }
  EXPECT_EQ(ReadText(Path("CFG")), "old contents\r\n");

  // The same object can be opened again after a failed Close. The 3 bytes of new replace 14, so
  // the file must also be cut to its new length.
  ASSERT_EQ(text.RewriteReplacing(), 0);
  text.Write("new");
  EXPECT_EQ(text.Close(), 0);
  EXPECT_EQ(ReadText(Path("HARD")), "new");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"CFG", "HARD"}));
}

TEST_F(RetryTextTest, ReplacingRewriteInAMissingFolderNamesTheFile) {
  RetryText text(files(), FileName::FromDos(Path("NODIR") + "\\HORD.CFG"));
  EXPECT_EQ(text.RewriteReplacing(), 3);
  EXPECT_EQ(ErrLines(), std::vector<std::string>{
                            DosErrorLine("DIR NOT FOUND", Path("NODIR") + "\\HORD.CFG", "CREAT")});
}

}  // namespace
}  // namespace hord
