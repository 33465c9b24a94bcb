// Typed files, text files and the run-time errors their failures raise.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_ops.h"
#include "platform/files/open_checks.h"
#include "platform/files/real_file_system.h"
#include "platform/files/text_file.h"
#include "platform/files/typed_file.h"
#include "platform/runtime_error.h"
#include "tests/support/run_program.h"
#include "tests/support/run_time_code.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

RealFileSystem files;  // this host's: it holds no state

using testing::ReadBytes;
using testing::ReadText;
using testing::TempDir;
using testing::WriteBytes;
using testing::WriteText;

// The host reports a missing file and a missing folder with the same error, yet the two must come
// out as different codes.
TEST(TypedFileTest, OpenFailuresCarryTheirDosCodes) {
  TempDir dir;
  ::mkdir(dir.File("folder").c_str(), 0777);
  // Not among the cases below, because root may open a file whatever its mode; it is tried without
  // privileges further down.
  WriteText(dir.File("locked"), "x");
  ::chmod(dir.File("locked").c_str(), 0);
  struct Case {
    std::string name;
    int code;
  } cases[] = {
      {dir.File("missing.dat"), kFileNotFound},
      {dir.File("nodir/missing.dat"), kPathNotFound},
      {dir.File("folder"), kAccessDenied},
  };
  for (const Case& c : cases) {
    TypedFile file(files, FileName::FromHost(c.name), 121);
    EXPECT_EQ(testing::RunTimeCodeOf([&] { file.Reset(); }), c.code) << c.name;
  }
  // Lets the unprivileged user reach the file, so that the refusal comes from the file's own mode
  // and not from the folder's.
  testing::OpenToEveryone(dir.path());
  EXPECT_EQ(testing::RunUnprivileged([&] {
              TypedFile locked(files, FileName::FromHost(dir.File("locked")), 121);
              return testing::RunTimeCodeOf([&] { locked.Reset(); });
            }),
            kAccessDenied);
  TypedFile create(files, FileName::FromHost(dir.File("nodir/new.dat")), 121);
  EXPECT_EQ(testing::RunTimeCodeOf([&] { create.Rewrite(); }), kPathNotFound);
}

TEST(TypedFileTest, RecordsAreReadAndWrittenInPlace) {
  TempDir dir;
  TypedFile file(files, FileName::FromHost(dir.File("r.dat")), 3);
  file.Rewrite();
  for (uint8_t i = 0; i < 4; ++i) {
    uint8_t record[3] = {i, i, i};
    file.Write(record);
  }
  // Seek counts records, not bytes: record 1 is bytes 3 to 5. The size stays 4, because the write
  // replaces a record.
  file.Seek(1);
  uint8_t replacement[3] = {9, 9, 9};
  file.Write(replacement);
  EXPECT_EQ(file.Size(), 4);
  file.Seek(2);
  // Cuts the file at the current record, so records 0 and 1 remain, six bytes in all.
  file.Truncate();
  file.Close();
  EXPECT_EQ(ReadBytes(dir.File("r.dat")), (std::vector<uint8_t>{0, 0, 0, 9, 9, 9}));
}

TEST(TypedFileTest, PartialTrailingRecordIsNeverRead) {
  TempDir dir;
  WriteBytes(dir.File("p.dat"), {1, 2, 3, 4, 5});
  TypedFile file(files, FileName::FromHost(dir.File("p.dat")), 3);
  file.Reset();
  // Five bytes hold one whole record of three; the two left over are not counted, and after one
  // read the file is at its end.
  EXPECT_EQ(file.Size(), 1);
  uint8_t record[3];
  file.Read(record);
  EXPECT_TRUE(file.Eof());
  EXPECT_EQ(testing::RunTimeCodeOf([&] { file.Read(record); }), kDiskReadError);
}

TEST(TypedFileTest, ReadAheadServesTheSameBytesAndDropsOnWrite) {
  TempDir dir;
  std::vector<uint8_t> bytes;
  // Each byte holds its own position, so record r begins with the value r * 10.
  for (int i = 0; i < 100; ++i) bytes.push_back(static_cast<uint8_t>(i));
  WriteBytes(dir.File("s.dat"), bytes);
  TypedFile file(files, FileName::FromHost(dir.File("s.dat")), 10);
  file.Reset();
  // Room for three records, so reading record 0 can already bring in the old bytes of record 1.
  file.SetReadAhead(30);
  uint8_t record[10];
  file.Read(record);
  file.Seek(1);
  uint8_t changed[10] = {};
  file.Write(changed);  // record 1 is now zeros, the buffer must not serve the old bytes
  file.Seek(1);
  file.Read(record);
  EXPECT_EQ(record[0], 0);
  // Reads on past several buffer loads, to show that dropping the buffer did not shift the
  // position.
  for (int r = 2; r < 10; ++r) {
    file.Read(record);
    EXPECT_EQ(record[0], r * 10);
  }
}

TEST(TypedFileTest, UseWhenNotOpenIs103) {
  // Naming a file does not open it: without a Reset or Rewrite each use fails as not open, whether
  // or not the path exists.
  TypedFile file(files, FileName::FromHost("/nonexistent"), 1);
  uint8_t byte;
  EXPECT_EQ(testing::RunTimeCodeOf([&] { file.Read(&byte); }), kFileNotOpen);
  EXPECT_EQ(testing::RunTimeCodeOf([&] { file.Close(); }), kFileNotOpen);
}

// A file opened again and again is looked up in its folder once: a file of the exact spelling
// made after that first open is not taken. When the path found stops leading to a file (the
// door renamed it), the name is looked up again.
TEST(TypedFileTest, RemembersWhereItsNameLedUntilThatFails) {
  TempDir dir;
  WriteBytes(dir.File("hord.dat"), {1, 2});
  // The name is typed in capitals but only the lower-case file exists, so the first open has to
  // search the folder.
  TypedFile file(files, FileName::FromDos(dir.File("HORD.DAT")), 1);
  file.Reset(FileAccess::kRead);
  file.Close();
  WriteBytes(dir.File("HORD.DAT"), {3, 4, 5});  // what a lookup at every open would find
  for (int i = 0; i < 10; ++i) {
    file.Reset(FileAccess::kRead);
    // Size 2 is the remembered file; a fresh search would prefer the exact spelling and give 3.
    EXPECT_EQ(file.Size(), 2) << i;
    file.Close();
  }
  // Out of the way first, or the new search after the rename would find this file instead of the
  // renamed one.
  ASSERT_TRUE(TryErase(files, dir.File("HORD.DAT")).ok());

  ASSERT_TRUE(TryRename(files, dir.File("hord.dat"), dir.File("Hord.Dat")).ok());
  file.Reset(FileAccess::kRead);
  EXPECT_EQ(file.Size(), 2);
  file.Close();
  ASSERT_TRUE(TryErase(files, dir.File("Hord.Dat")).ok());
  // No spelling of the name is left, so the search that follows the failed open finds nothing
  // either.
  EXPECT_EQ(testing::RunTimeCodeOf([&] { file.Reset(); }), kFileNotFound);
}

// The remembered path was a plain file; a link put in its place later is still checked: one of
// this user is followed (and checked again at every open after), one of another user is
// refused, also when it replaces the followed link.
TEST(TypedFileTest, LinkPutInPlaceOfARememberedFileIsCheckedAtTheNextOpen) {
  TempDir dir;
  TempDir elsewhere;
  WriteBytes(dir.File("HORD.DAT"), {1, 2});
  // Three bytes against two, so the size alone tells which file was opened.
  WriteBytes(elsewhere.File("other"), {3, 4, 5});
  TypedFile file(files, FileName::FromHost(dir.File("HORD.DAT")), 1);
  // Repeated opens make sure the path is remembered as a plain file before it is replaced.
  for (int i = 0; i < 3; ++i) {
    file.Reset(FileAccess::kRead);
    EXPECT_EQ(file.Size(), 2);
    file.Close();
  }
  ASSERT_EQ(::unlink(dir.File("HORD.DAT").c_str()), 0);
  ASSERT_EQ(::symlink(elsewhere.File("other").c_str(), dir.File("HORD.DAT").c_str()), 0);
  for (int i = 0; i < 3; ++i) {
    file.Reset(FileAccess::kRead);
    EXPECT_EQ(file.Size(), 3) << "followed the link of this user";
    file.Close();
  }
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant a link of another user";
  // The unprivileged user has to be able to create a name in this folder.
  testing::OpenToEveryone(dir.path());
  ASSERT_EQ(::unlink(dir.File("HORD.DAT").c_str()), 0);
  // The link belongs to whoever makes it, so it is made without root's rights.
  ASSERT_EQ(testing::RunUnprivileged([&] {
              return ::symlink(elsewhere.File("other").c_str(), dir.File("HORD.DAT").c_str());
            }),
            0);
  EXPECT_THROW(file.Reset(FileAccess::kRead), UnsafeFile);
  // The refused open leaves nothing open, and the same object can be used again below.
  EXPECT_FALSE(file.is_open());

  // Back to a plain file, remembered as such, and then a stranger's link again.
  ASSERT_EQ(::unlink(dir.File("HORD.DAT").c_str()), 0);
  WriteBytes(dir.File("HORD.DAT"), {1, 2});
  // This open succeeds after a refusal, and makes the plain file the remembered one again.
  file.Reset(FileAccess::kRead);
  EXPECT_EQ(file.Size(), 2);
  file.Close();
  ASSERT_EQ(::unlink(dir.File("HORD.DAT").c_str()), 0);
  ASSERT_EQ(testing::RunUnprivileged([&] {
              return ::symlink(elsewhere.File("other").c_str(), dir.File("HORD.DAT").c_str());
            }),
            0);
  EXPECT_THROW(file.Reset(FileAccess::kRead), UnsafeFile);
}

// A FIFO put in place of a remembered plain file is refused without waiting.
TEST(TypedFileTest, FifoPutInPlaceOfARememberedFileIsRefused) {
  TempDir dir;
  WriteBytes(dir.File("HORD.DAT"), {1, 2});
  TypedFile file(files, FileName::FromHost(dir.File("HORD.DAT")), 1);
  file.Reset(FileAccess::kRead);
  file.Close();
  ASSERT_EQ(::unlink(dir.File("HORD.DAT").c_str()), 0);
  ASSERT_EQ(::mkfifo(dir.File("HORD.DAT").c_str(), 0600), 0);
  // A plain open of a FIFO waits for a partner at the other end. None ever comes here, so a
  // missing check would hang the test, for reading as for writing.
  EXPECT_THROW(file.Reset(FileAccess::kRead), UnsafeFile);
  EXPECT_THROW(file.Reset(FileAccess::kWrite), UnsafeFile);
}

TEST(TextFileTest, AcceptsEveryLineEndAndStopsAtCode26) {
  TempDir dir;
  // The literal is split because the first letters of the next word are hex digits and would join
  // the escape. The length is 5 + 4 + 6 + 4 + 1 + 7 = 27.
  WriteText(dir.File("t.txt"), std::string("one\r\ntwo\nthree\rfour\x1A"
                                           "after\r\n",
                                           27));
  TextFile file(files, FileName::FromHost(dir.File("t.txt")));
  file.Reset();
  std::vector<std::string> lines;
  while (!file.Eof()) lines.push_back(file.ReadLine());
  // The last line has no line end of its own; code 26 closes it, and what follows is never read.
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(file.ReadLine(), "");  // past the end: empty lines
}

TEST(TextFileTest, LongLinesAreCutAndTheRestSkipped) {
  TempDir dir;
  WriteText(dir.File("t.txt"), std::string(300, 'x') + "\r\nnext\r\n");
  TextFile file(files, FileName::FromHost(dir.File("t.txt")));
  file.Reset();
  // 255 of the 300 characters are kept. The other 45 are dropped with the line end, so they do not
  // turn up as a line of their own.
  EXPECT_EQ(file.ReadLine(), std::string(255, 'x'));
  EXPECT_EQ(file.ReadLine(), "next");
}

TEST(TextFileTest, WritesCrLf) {
  TempDir dir;
  TextFile file(files, FileName::FromHost(dir.File("w.txt")));
  file.Rewrite();
  file.WriteLine("a");
  file.WriteLine("");
  file.Close();
  EXPECT_EQ(ReadText(dir.File("w.txt")), "a\r\n\r\n");
  // The Try forms return the error code instead of raising it, with 0 for success.
  EXPECT_EQ(file.TryReset(), 0);
  EXPECT_EQ(TextFile(files, FileName::FromHost(dir.File("missing"))).TryReset(), kFileNotFound);
  EXPECT_EQ(TextFile(files, FileName::FromHost(dir.File("no/such"))).TryReset(), kPathNotFound);
  EXPECT_EQ(TextFile(files, FileName::FromHost(dir.File("no/such"))).TryRewrite(), kPathNotFound);
}

TEST(FileOpsTest, RenameReplacesAndEraseReportsMissing) {
  TempDir dir;
  WriteText(dir.File("a"), "new");
  WriteText(dir.File("b"), "old");
  EXPECT_TRUE(TryRename(files, dir.File("a"), dir.File("b")).ok());
  EXPECT_EQ(ReadText(dir.File("b")), "new");
  // The rename took the name away, so there is nothing left to erase. Unlike TryErase, EraseFile
  // raises its failure as a run-time error.
  EXPECT_EQ(testing::RunTimeCodeOf([&] { EraseFile(files, FileName::FromHost(dir.File("a"))); }),
            kFileNotFound);
}

TEST(FileOpsTest, ReplaceByRenameOnlyForPlainSingleLinkFiles) {
  TempDir dir;
  WriteText(dir.File("plain"), "x");
  WriteText(dir.File("linked"), "x");
  // Two names for one file: a rename over one of them would leave the other with the old contents.
  ASSERT_EQ(::link(dir.File("linked").c_str(), dir.File("second").c_str()), 0);
  ASSERT_EQ(::symlink(dir.File("plain").c_str(), dir.File("symbolic").c_str()), 0);
  EXPECT_TRUE(CanReplaceByRename(files, dir.File("plain")));
  // A missing file has no other name or link that a rename could break.
  EXPECT_TRUE(CanReplaceByRename(files, dir.File("missing")));
  EXPECT_FALSE(CanReplaceByRename(files, dir.File("linked")));
  // A rename would replace the link itself and leave the file it leads to unchanged.
  EXPECT_FALSE(CanReplaceByRename(files, dir.File("symbolic")));
}

TEST(RunTimeErrorTest, LineNamesNumberOperationAndFile) {
  RunTimeError error(kPathNotFound, "open", "DATA\\HORD.DAT");
  // The name appears in its DOS spelling, just as it was given to the error.
  EXPECT_EQ(RunTimeErrorLine(error), "Runtime error 3 at open of DATA\\HORD.DAT (path not found).");
  EXPECT_EQ(RunTimeErrorLine(RunTimeError(kPathNotFound, "create", "")),
            "Runtime error 3 at create of a file with no name (path not found).");
}

}  // namespace
}  // namespace hord
