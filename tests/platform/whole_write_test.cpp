// A record write that the host takes only part of, and then refuses more (a full disk, a
// copy-on-write file system): made whole, put back, or said to be torn.
#include <gtest/gtest.h>

#include <string>

#include "platform/files/real_file_system.h"
#include "platform/files/typed_file.h"
#include "platform/runtime_error.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using testing::Fault;
using testing::FaultyFileSystem;
using testing::ReadText;
using testing::TempDir;
using testing::WriteText;

constexpr uint32_t kRecord = 4;

struct TornCase {
  const char* why;
  bool append;        // else record 2 is written over
  int failed_writes;  // after the tear
  const char* left;   // the file afterwards
  bool raised;
  const char* note;  // of the error raised
};

TEST(WholeWriteTest, ATornRecordIsMadeWholePutBackOrSaidToBeTorn) {
  const TornCase kCases[] = {
      {"the rest goes at the second try", false, 1, "aaaaNEWWcccc", false, ""},
      {"the second try fails: the old bytes go back", false, 2, "aaaabbbbcccc", true, ""},
      {"nothing more can be written: torn, and said", false, 99, "aaaaNEbbcccc", true,
       "Record 2 may be torn."},
      {"an append goes at the second try", true, 1, "aaaabbbbccccNEWW", false, ""},
      {"an append that fails is cut back", true, 99, "aaaabbbbcccc", true, ""},
  };
  for (const TornCase& c : kCases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    WriteText(dir.File("T.DAT"), "aaaabbbbcccc");
    RealFileSystem real;
    FaultyFileSystem faulty(real);
    TypedFile file(faulty, FileName::FromHost(dir.File("T.DAT")), kRecord);
    file.Reset();
    file.Seek(c.append ? 3 : 1);
    faulty.Arm(Fault::kTornWrite, faulty.calls() + 1, ENOSPC, c.failed_writes);
    std::string note;
    bool raised = false;
    try {
      file.Write("NEWW", "bbbb");
    } catch (const RunTimeError& error) {
      raised = true;
      EXPECT_EQ(error.code(), kDiskWriteError);
      note = error.note();
    }
    EXPECT_TRUE(faulty.struck());
    EXPECT_EQ(raised, c.raised);
    EXPECT_EQ(note, c.note);
    EXPECT_EQ(ReadText(dir.File("T.DAT")), c.left);
  }
}

// An append cut short whose cut back fails too (the disk refuses even that) is said to be torn.
class NoTruncate : public FaultyFileSystem {
 public:
  using FaultyFileSystem::FaultyFileSystem;
  FileResult Truncate(int, off_t) override { return FileResult::Failed(EIO); }
};

TEST(WholeWriteTest, AnAppendThatCannotBeCutBackIsSaidToBeTorn) {
  TempDir dir;
  WriteText(dir.File("T.DAT"), "aaaabbbbcccc");
  RealFileSystem real;
  NoTruncate faulty(real);
  TypedFile file(faulty, FileName::FromHost(dir.File("T.DAT")), kRecord);
  file.Reset();
  file.Seek(3);
  faulty.Arm(Fault::kTornWrite, faulty.calls() + 1, ENOSPC, 99);
  try {
    file.Write("NEWW");
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.note(), "Record 4 may be torn.");
  }
}

TEST(WholeWriteTest, TheErrorLineNamesTheTornRecord) {
  EXPECT_EQ(
      RunTimeErrorLine(RunTimeError(kDiskWriteError, "write", "HORD.DAT", "Record 3 may be torn.")),
      "Runtime error 101 at write of HORD.DAT (write failed, disk full?). Record 3 may be "
      "torn.");
}

}  // namespace
}  // namespace hord
