// Saves, table conversions and new files in a folder shared with other users and other runs:
// temporary files swapped or left behind, files whose group the user cannot keep, names
// planted by another user, tables too long to index. Each test checks the bytes and owners on
// disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "bank/data_bank.h"
#include "doorfiles/config_file.h"
#include "doorfiles/security_table.h"
#include "doorfiles/summary_table.h"
#include "dos/dos_files.h"
#include "dos/replacing_save.h"
#include "platform/clock.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/real_file_system.h"
#include "platform/files/rewrite_lock.h"
#include "platform/host.h"
#include "platform/refusal.h"
#include "platform/text_sink.h"
#include "tests/faults/shared_host.h"
#include "tests/support/records.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_umask.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

RealFileSystem files;  // this host's: it holds no state

using testing::Entries;
using testing::OwnerOf;
using testing::ReadBytes;
using testing::ReadText;
using testing::RunUnprivileged;
using testing::ScopedUmask;
using testing::TempDir;
using testing::WriteBytes;
using testing::WriteText;

class SharedFolderTest : public ::testing::Test {
 protected:
  struct Discard : TextSink {
    void Write(std::string_view) override {}
  };
  FileName Name(const std::string& file) const { return FileName::FromHost(dir_.File(file)); }

  TempDir dir_;
  FakeClock clock_;
  Discard discard_;
  Host host_{clock_, discard_, discard_, files};
};

const std::string kSummaryText = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n";

std::vector<uint8_t> OldTable(size_t records, size_t record_size, uint8_t first_byte) {
  std::vector<uint8_t> bytes(records * record_size, 0);
  bytes[0] = first_byte;
  return bytes;
}

TEST_F(SharedFolderTest, SaveTemporaryIsNeverWiderThanTheFileItReplaces) {
  ScopedUmask open_to_all(0);
  WriteText(dir_.File("HORD.SUM"), kSummaryText);
  ::chmod(dir_.File("HORD.SUM").c_str(), 0600);
  ReplacingSave save(files, Name("HORD.SUM"));
  FileDescriptor created;
  ASSERT_TRUE(save.Create(created).ok());
  ASSERT_TRUE(created.is_open());
  EXPECT_NE(save.write_path(), dir_.File("HORD.SUM"));
  EXPECT_EQ(OwnerOf(save.write_path()).mode, 0600u);
}

// In a folder others may write, another user renames the temporary file away and puts a link
// to a root-only file in its place before the save commits: the save fails and neither file
// changes.
TEST_F(SharedFolderTest, SaveWhoseTemporaryFileIsSwappedForALinkKeepsTheOldFile) {
  SKIP_UNLESS_ROOT();
  TempDir private_dir;
  testing::OpenToEveryone(dir_.path());
  const std::string summary = dir_.File("HORD.SUM");
  const std::string secret = private_dir.File("SECRET");
  WriteText(summary, kSummaryText);
  WriteText(secret, "root only");
  ::chmod(secret.c_str(), 0600);
  ReplacingSave save(files, Name("HORD.SUM"));
  FileDescriptor created;
  ASSERT_TRUE(save.Create(created).ok());
  ASSERT_TRUE(created.WriteAll("new", 3).complete(3));
  const std::string temporary = save.write_path();
  ASSERT_EQ(RunUnprivileged([&] {
              return ::rename(temporary.c_str(), (temporary + ".moved").c_str()) ||
                     ::symlink(secret.c_str(), temporary.c_str());
            }),
            0);
  EXPECT_TRUE(save.Commit(std::move(created)).failed());
  EXPECT_EQ(ReadText(summary), kSummaryText);
  EXPECT_FALSE(std::filesystem::is_symlink(summary));
  EXPECT_EQ(ReadText(secret), "root only");
  EXPECT_EQ(OwnerOf(secret).mode, 0600u);
  EXPECT_EQ(OwnerOf(secret).uid, 0u);
}

// The replacement would take the user's own group; the save writes in place instead, so the
// file keeps its owner, group and bits.
TEST_F(SharedFolderTest, SaveByAUserOutsideTheFilesGroupWritesInPlace) {
  SKIP_UNLESS_ROOT();
  testing::OpenToEveryone(dir_.path());
  const std::string summary = dir_.File("HORD.SUM");
  WriteText(summary, kSummaryText);
  testing::Own(summary, testing::kNobody, testing::kForeignGroup, 0664);
  const testing::Owner before = OwnerOf(summary);
  ASSERT_EQ(RunUnprivileged([&] {
              SummaryTable table(host_, Name("HORD.SUM"));
              table.Totals()[0] = 99;
              return table.Save() == DoorFileOutcome::kDone ? 0 : 1;
            }),
            0);
  EXPECT_EQ(OwnerOf(summary), before);
  EXPECT_EQ(ReadText(summary).substr(0, 4), "99\r\n");
  EXPECT_EQ(Entries(dir_.path()), (std::set<std::string>{"HORD.SUM"}));
}

// Saves killed mid-way left temporary files; the next save of the file removes those, and
// only those: not another file's, not one of another pattern, not a link, not another user's,
// not one a live save holds.
TEST_F(SharedFolderTest, SaveRemovesOnlyTheTemporaryFilesInterruptedSavesOfItLeft) {
  WriteText(dir_.File("HORD.SUM"), kSummaryText);
  WriteText(dir_.File("SECRET"), "kept");
  const std::vector<std::string> other_files = {
      "HORD.SUM.00aa11.tmp",      // held by a live save
      "HORD.SUM.0A1B2C.tmp",      // not the pattern: upper-case digits
      "HORD.SUM.0a1b2c.tmp.old",  // not the pattern
      "HORD.SUMX.0a1b2c.tmp",     // another file's
  };
  std::set<std::string> expected = {"HORD.SUM", "SECRET", "HORD.SUM.abcdef.tmp"};
  for (const std::string& name : other_files) {
    WriteText(dir_.File(name), "x");
    expected.insert(name);
  }
  ASSERT_EQ(::symlink(dir_.File("SECRET").c_str(), dir_.File("HORD.SUM.abcdef.tmp").c_str()), 0);
  if (::geteuid() == 0) {
    WriteText(dir_.File("HORD.SUM.ffffff.tmp"), "x");
    testing::Own(dir_.File("HORD.SUM.ffffff.tmp"), testing::kNobody, testing::kNobodyGroup, 0600);
    expected.insert("HORD.SUM.ffffff.tmp");
  }
  WriteText(dir_.File("HORD.SUM.0a1b2c.tmp"), "left");
  WriteText(dir_.File("HORD.SUM.999999.tmp"), "left");
  FileDescriptor live;
  ASSERT_TRUE(files.Open(dir_.File("HORD.SUM.00aa11.tmp"), O_RDONLY, live).ok());
  ASSERT_EQ(::flock(live.get(), LOCK_EX), 0);

  SummaryTable table(host_, Name("HORD.SUM"));
  ASSERT_EQ(table.Save(), DoorFileOutcome::kDone);
  EXPECT_EQ(Entries(dir_.path()), expected);
  EXPECT_EQ(ReadText(dir_.File("SECRET")), "kept");
}

// In a sticky shared folder another user plants a link at the conversion's work file name,
// leading to a root-only file. Root's conversion writes its table, never through the link.
TEST_F(SharedFolderTest, ConversionNeverWritesThroughAWorkFileNamePlantedByAnotherUser) {
  SKIP_UNLESS_ROOT();
  ::chmod(dir_.path().c_str(), 01777);
  const std::string secret = dir_.File("SECRET");
  WriteText(secret, "root only");
  ::chmod(secret.c_str(), 0600);
  const std::vector<uint8_t> old = OldTable(2, SecurityRecord::kSizeOld, 7);
  WriteBytes(dir_.File("HORD.TBL"), old);
  ::chmod(dir_.File("HORD.TBL").c_str(), 0640);
  ASSERT_EQ(
      RunUnprivileged([&] { return ::symlink(secret.c_str(), dir_.File("HORD.T$$").c_str()); }), 0);
  {
    SecurityTable table(host_, Name("HORD.TBL"));
    EXPECT_EQ(table.LastIndex(), 1);
  }
  EXPECT_EQ(ReadText(secret), "root only");
  EXPECT_EQ(OwnerOf(secret).mode, 0600u);
  EXPECT_EQ(ReadBytes(dir_.File("HORD.TB$")), old);
  std::vector<uint8_t> table = ReadBytes(dir_.File("HORD.TBL"));
  ASSERT_EQ(table.size(), 2 * SecurityRecord::kSize);
  EXPECT_EQ(table[0], SecurityRecord::kMarker);
  EXPECT_EQ(OwnerOf(dir_.File("HORD.TBL")).mode, 0640u);
  EXPECT_EQ(Entries(dir_.path()), (std::set<std::string>{"HORD.TB$", "HORD.TBL", "SECRET"}));
}

// In a sticky shared folder another user plants the names a sort of the security table works
// under: its waiting names and a temporary file's, as files and as links to a root-only file.
// The sort never writes through them nor takes them away; the table is sorted or left whole.
TEST_F(SharedFolderTest, SecurityTableSortBesidePlantedWorkNamesKeepsTheTable) {
  SKIP_UNLESS_ROOT();
  ::chmod(dir_.path().c_str(), 01777);
  const std::string secret = dir_.File("SECRET");
  WriteText(secret, "root only");
  ::chmod(secret.c_str(), 0600);
  std::vector<SecurityRecord> records;
  for (int16_t level : {5, 20, 0}) records.emplace_back().SetLevel(level);
  const std::vector<uint8_t> unsorted = testing::BytesOf(records);
  std::swap(records[0], records[1]);
  const std::vector<uint8_t> sorted = testing::BytesOf(records);
  struct Case {
    const char* planted;  // after the table's name; %jx is its inode
    bool link;
  } cases[] = {
      {"HORD.TBL.%jx.old", false},
      {"HORD.TBL.%jx.old", true},
      {"HORD.TBL.%jx.new", true},
      {"HORD.TBL.0a1b2c.tmp", true},
  };
  for (const Case& c : cases) {
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      if (entry.path() != secret) std::filesystem::remove(entry.path());
    }
    WriteBytes(dir_.File("HORD.TBL"), unsorted);
    char planted[64];
    std::snprintf(planted, sizeof planted, c.planted,
                  static_cast<uintmax_t>(OwnerOf(dir_.File("HORD.TBL")).inode));
    SCOPED_TRACE(std::string(planted) + (c.link ? " as a link" : " as a file"));
    ASSERT_EQ(RunUnprivileged([&] {
                if (c.link) return ::symlink(secret.c_str(), dir_.File(planted).c_str());
                WriteText(dir_.File(planted), "nobody's\n");
                return 0;
              }),
              0);
    std::string refused;
    try {
      SecurityTable table(host_, Name("HORD.TBL"));
      table.SortByLevel();
    } catch (const std::exception& error) {
      refused = error.what();
    }
    // Refused, naming what is in the way so that the sysop can take it away; else sorted.
    const std::vector<uint8_t> after = ReadBytes(dir_.File("HORD.TBL"));
    if (refused.empty()) {
      EXPECT_EQ(after, sorted);
    } else {
      EXPECT_EQ(after, unsorted);
      EXPECT_NE(refused.find(planted), std::string::npos) << refused;
    }
    EXPECT_EQ(ReadText(secret), "root only");
    EXPECT_EQ(OwnerOf(secret).mode, 0600u);
    EXPECT_EQ(OwnerOf(dir_.File(planted)).uid, testing::kNobody);
    EXPECT_EQ(Entries(dir_.path()),
              (std::set<std::string>{"HORD.TBL", "SECRET", std::string(planted)}));
  }
}

// Record numbers are 16-bit: a longer table, of any layout, is neither converted nor opened.
TEST_F(SharedFolderTest, SecurityTableTooLongToIndexIsRefusedUntouched) {
  struct Case {
    size_t record_size;
    uint8_t first_byte;
  } cases[] = {
      {SecurityRecord::kSizeOld, 7},
      {SecurityRecord::kSize22, SecurityRecord::kMarker22},
      {SecurityRecord::kSize, SecurityRecord::kMarker},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> table = OldTable(32768, c.record_size, c.first_byte);
    WriteBytes(dir_.File("HORD.TBL"), table);
    EXPECT_THROW(SecurityTable(host_, Name("HORD.TBL")), Refusal) << c.record_size;
    EXPECT_EQ(ReadBytes(dir_.File("HORD.TBL")), table) << c.record_size;
    EXPECT_EQ(Entries(dir_.path()), (std::set<std::string>{"HORD.TBL"})) << c.record_size;
  }
}

TEST_F(SharedFolderTest, SecurityTableAnotherRunIsConvertingIsRefusedUntouched) {
  const std::vector<uint8_t> old = OldTable(3, SecurityRecord::kSize22, SecurityRecord::kMarker22);
  WriteBytes(dir_.File("HORD.TBL"), old);
  RewriteLock held(files, dir_.File("HORD.TBL"));
  ASSERT_TRUE(held.locked());
  EXPECT_THROW(SecurityTable(host_, Name("HORD.TBL")), FileInUse);
  EXPECT_EQ(ReadBytes(dir_.File("HORD.TBL")), old);
  EXPECT_EQ(Entries(dir_.path()), (std::set<std::string>{"HORD.TBL"}));
}

// A file made with defaults holds no secret yet, except the data bank, which will hold
// passwords: it stays private whatever the umask.
TEST_F(SharedFolderTest, NewDefaultFilesGetTheModeOfWhatTheyHold) {
  ScopedUmask usual(022);
  DosFiles dos_files(host_);
  { ConfigFile config(dos_files, Name("HORD.CFG")); }
  { DataBank bank(files, Name("HORD.DAT")); }
  { SecurityTable table(host_, Name("HORD.TBL")); }
  { SummaryTable summary(host_, Name("HORD.SUM")); }
  EXPECT_EQ(OwnerOf(dir_.File("HORD.CFG")).mode, 0644u);
  EXPECT_EQ(OwnerOf(dir_.File("HORD.DAT")).mode, 0600u);
  EXPECT_EQ(OwnerOf(dir_.File("HORD.TBL")).mode, 0644u);
  EXPECT_EQ(OwnerOf(dir_.File("HORD.SUM")).mode, 0644u);
  EXPECT_EQ(Entries(dir_.path()),
            (std::set<std::string>{"HORD.CFG", "HORD.DAT", "HORD.SUM", "HORD.TBL"}));
}

}  // namespace
}  // namespace hord
