/*
 * Checks how names typed in DOS or host form become host paths, and how they are shown again in
 * CP437. Finding a path consults the file system, so an existing spelling is used whatever the
 * case typed, while a literal path is only a conversion of the text. The display tests replace the
 * answer for the current folder, so they do not depend on where they run.
 */
#include "platform/files/file_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/files/file_system.h"
#include "platform/files/real_file_system.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

RealFileSystem files;  // this host's: it holds no state

using testing::TempDir;
using testing::WriteText;

TEST(FileNameTest, DosNamesTurnBackslashesAndCp437IntoHostForm) {
  // The literal is split because B and E are hex digits and would be read as part of the \x81
  // escape.
  FileName name = FileName::FromDos(
      "DATA\\\x81"
      "BER.DAT");
  EXPECT_EQ(name.LiteralPath(),
            "DATA/\xC3\xBC"
            "BER.DAT");
  EXPECT_EQ(name.DisplayText(),
            "DATA\\\x81"
            "BER.DAT");
}

TEST(FileNameTest, ANameEndsAtItsFirstNulByte) {
  // The length is passed because a string built from the literal alone would already stop at the
  // NUL.
  EXPECT_EQ(FileName::FromDos(std::string("HO\0RD.SUM", 9)).LiteralPath(), "HO");
  EXPECT_EQ(FileName::FromHost(std::string("a\0b", 3)).LiteralPath(), "a");
}

TEST(FileNameTest, HostNamesAreUsedAsTyped) {
  // In a host name the backslash is an ordinary character, so it is not turned into a folder
  // separator.
  FileName name = FileName::FromHost("dir\\odd\xC3\xA9");
  EXPECT_EQ(name.LiteralPath(), "dir\\odd\xC3\xA9");
  EXPECT_EQ(name.DisplayText(), "dir\\odd\x82");  // é shown through CP437
}

TEST(FileNameTest, ExistingSpellingIsFoundWhateverTheCase) {
  TempDir dir;
  ::mkdir(dir.File("Data").c_str(), 0777);
  WriteText(dir.File("Data/hord.dat"), "x");
  EXPECT_EQ(FileName::FromHost(dir.File("DATA/HORD.DAT")).HostPath(files),
            dir.File("Data/hord.dat"));
  EXPECT_EQ(FileName::FromDos(dir.path() + "\\data\\Hord.Dat").HostPath(files),
            dir.File("Data/hord.dat"));
}

TEST(FileNameTest, NewFilesKeepTheirNameInTheMatchedFolder) {
  TempDir dir;
  ::mkdir(dir.File("Data").c_str(), 0777);
  // The folder takes its existing spelling, Data, and the missing last part stays as typed. Below,
  // no folder matches, so the whole path stays.
  EXPECT_EQ(FileName::FromHost(dir.File("DATA/New.Sum")).HostPath(files), dir.File("Data/New.Sum"));
  EXPECT_EQ(FileName::FromHost(dir.File("nowhere/x/y")).HostPath(files), dir.File("nowhere/x/y"));
}

TEST(FileNameTest, ExactMatchWinsOverOtherSpellings) {
  TempDir dir;
  WriteText(dir.File("hord.dat"), "a");
  WriteText(dir.File("HORD.DAT"), "b");
  // Both spellings exist and each is asked for in turn, so taking the first match regardless of
  // case would fail one of the two.
  EXPECT_EQ(FileName::FromHost(dir.File("HORD.DAT")).HostPath(files), dir.File("HORD.DAT"));
  EXPECT_EQ(FileName::FromHost(dir.File("hord.dat")).HostPath(files), dir.File("hord.dat"));
}

// The current folder as the file system answers it, so a test can say where "here" is.
class FolderAt : public FileSystemWrapper {
 public:
  FolderAt(FileSystem& target, std::string here) : FileSystemWrapper(target), here_(here) {}
  FileResult RealPath(const std::string& path, std::string& resolved) override {
    // Noted before the path is checked, so a question that gets no answer counts as well.
    asked_ = true;
    if (path != "." || here_.empty()) return FileResult::Failed(ENOENT);
    resolved = here_;
    return {};
  }
  bool asked() const { return asked_; }

 private:
  std::string here_;
  bool asked_ = false;
};

TEST(FileNameTest, AbsoluteDisplayTextAsksTheFileSystemWhereHereIs) {
  struct Case {
    const char* name;
    const char* here;  // empty: the file system cannot say
    const char* shown;
    bool asks;
  };
  // In the second case "." is dropped and "x/.." cancels out, though none of these folders exists.
  // An absolute name needs no question, and without an answer the name is shown as typed.
  const Case cases[] = {
      {"HORD-NO-SUCH.DAT", "/board", "/board/HORD-NO-SUCH.DAT", true},
      {"no-such-sub/./x/../HORD.SUM", "/board", "/board/no-such-sub/HORD.SUM", true},
      {"/srv/no-such-bbs/HORD.DAT", "/board", "/srv/no-such-bbs/HORD.DAT", false},
      {"HORD-NO-SUCH.DAT", "", "HORD-NO-SUCH.DAT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that asked() starts out false.
    FolderAt folder(files, c.here);
    EXPECT_EQ(AbsoluteDisplayText(folder, FileName::FromHost(c.name)), c.shown);
    EXPECT_EQ(folder.asked(), c.asks);
  }
}

}  // namespace
}  // namespace hord
