/*
 * Checks how names in DOS or host form become paths on this host. LiteralPath only converts the
 * text, while HostPath also searches the folders for an existing spelling that differs in case.
 */
#include "platform/files/file_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/files/real_file_system.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

RealFileSystem files;  // this host's: it holds no state

using testing::TempDir;
using testing::WriteText;

TEST(FileNameTest, DosNamesTurnBackslashesAndCp437IntoHostForm) {
  // The literal is split because B and E are hex digits and would be taken into the escape before
  // them.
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
  // The length is passed along, since a string built from the bare literal would already stop at
  // the NUL.
  EXPECT_EQ(FileName::FromDos(std::string("HO\0RD.SUM", 9)).LiteralPath(), "HO");
  EXPECT_EQ(FileName::FromHost(std::string("a\0b", 3)).LiteralPath(), "a");
}

TEST(FileNameTest, HostNamesAreUsedAsTyped) {
  // In a host name the backslash is an ordinary character and separates no folders.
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
  // The folder takes the spelling found on disk, while the new file keeps its own as typed.
  EXPECT_EQ(FileName::FromHost(dir.File("DATA/New.Sum")).HostPath(files), dir.File("Data/New.Sum"));
  // With no folder to match, the whole path stays as typed.
  EXPECT_EQ(FileName::FromHost(dir.File("nowhere/x/y")).HostPath(files), dir.File("nowhere/x/y"));
}

// Needs a file system that tells upper from lower case, as both files stand side by side.
TEST(FileNameTest, ExactMatchWinsOverOtherSpellings) {
  TempDir dir;
  WriteText(dir.File("hord.dat"), "a");
  WriteText(dir.File("HORD.DAT"), "b");
  EXPECT_EQ(FileName::FromHost(dir.File("HORD.DAT")).HostPath(files), dir.File("HORD.DAT"));
  EXPECT_EQ(FileName::FromHost(dir.File("hord.dat")).HostPath(files), dir.File("hord.dat"));
}

}  // namespace
}  // namespace hord
