// Saves of the whole-file door files interrupted by a full disk or a kill, through the
// libraries in a child process: the file is always the old one or the new one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "bank/data_bank.h"
#include "doorfiles/config_file.h"
#include "doorfiles/summary_table.h"
#include "dos/dos_files.h"
#include "platform/clock.h"
#include "platform/files/real_file_system.h"
#include "platform/files/whole_write.h"
#include "platform/host.h"
#include "platform/runtime_error.h"
#include "platform/system_host.h"
#include "platform/text_sink.h"
#include "tests/support/run_program.h"
#include "tests/support/run_time_code.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

// Each test puts an old file in place, has a child process save over it or append to it, and then
// inspects from the parent what is left on disk. InChild builds the host for the child and carries
// any run-time error back as the exit code. A size limit plays the full disk and a timer plays the
// kill, and both are set through the options of that one child, so the parent's own reads and
// writes are not cut short.
RealFileSystem files;  // this host's: it holds no state

using testing::ReadText;
using testing::TempDir;
using testing::WriteText;

// Runs `work` in a child on a host with output discarded and no real pauses; the code of the
// run-time error it raised, 0 when it raised none.
int InChild(const std::function<void(Host&)>& work, const testing::RunOptions& options = {}) {
  return testing::RunChild(
             [&] {
               struct Discard : TextSink {
                 void Write(std::string_view) override {}
               } discard;
               FakeClock no_pauses;
               Host host(no_pauses, discard, discard, files);
               // The error has to become a number here, because an exception cannot cross from the
               // child to the parent but an exit code can.
               return testing::RunTimeCodeOf([&] { work(host); });
             },
             options)
      .exit_code;
}

// Ten filled lines and seven blank ones, with `data_bank` on the second, which is the line the
// tests change through kDataBankFile. Comparisons are byte for byte, so this must match what
// ConfigFile saves.
std::string ConfigText(const std::string& data_bank) {
  std::string text = "HANDSHAKE\r\n" + data_bank +
                     "\r\nHORD.TBL\r\nHORDW\r\nHORDC\r\nHORDHLP\r\nY\r\nY\r\nY\r\nHORD.SUM\r\n";
  for (int i = 0; i < 7; ++i) text += "\r\n";
  return text;
}

TEST(InterruptedSavesTest, FullDiskKeepsTheOldConfiguration) {
  TempDir dir;
  const std::string old_text = ConfigText("HORD.DAT");
  WriteText(dir.File("HORD.CFG"), old_text);
  int code = InChild(
      [&](Host& host) {
        // This local `files` hides the file system of the same name above; ConfigFile takes the
        // DosFiles built on the child's host.
        DosFiles files(host);
        ConfigFile config(files, FileName::FromHost(dir.File("HORD.CFG")));
        // The 200 characters replace the 8 of HORD.DAT, so the new text is 279 bytes and cannot
        // fit in the limit of 40.
        config.lines()[kDataBankFile] = std::string(200, 'X');
        config.Save();
      },
      {.file_size_limit = 40});
  EXPECT_EQ(code, kDiskWriteError);
  EXPECT_EQ(ReadText(dir.File("HORD.CFG")), old_text);
}

TEST(InterruptedSavesTest, KilledConfigurationSaveLeavesTheOldOrTheNewFile) {
  const std::string first = ConfigText("FIRST.DAT");
  const std::string second = ConfigText("SECOND.DAT");
  // Microseconds from the start of the wait to the kill. At 0 the child may not have saved at all,
  // which is why the first text also counts as a good result.
  for (int at_us : {0, 200, 500, 1000, 2000, 4000, 8000}) {
    TempDir dir;
    WriteText(dir.File("HORD.CFG"), first);
    InChild(
        [&](Host& host) {
          DosFiles files(host);
          ConfigFile config(files, FileName::FromHost(dir.File("HORD.CFG")));
          // The loop has no end, so only the kill stops it. Alternating the names makes each save
          // change the file: i = 0 writes SECOND.DAT, i = 1 writes FIRST.DAT.
          for (int i = 0;; ++i) {
            config.lines()[kDataBankFile] = i % 2 == 0 ? "SECOND.DAT" : "FIRST.DAT";
            config.Save();
          }
        },
        {.kill_after = std::chrono::microseconds(at_us)});
    std::string text = ReadText(dir.File("HORD.CFG"));
    EXPECT_TRUE(text == first || text == second) << "killed after " << at_us << " us: " << text;
  }
}

TEST(InterruptedSavesTest, KilledSummarySaveLeavesTheOldOrTheNewFile) {
  for (int at_us : {0, 200, 500, 1000, 2000, 4000, 8000}) {
    TempDir dir;
    std::string name = dir.File("HORD.SUM");
    InChild(
        [&](Host& host) { SummaryTable summary(host, FileName::FromHost(name)); });  // twelve zeros
    // Read only after the first child has finished, since its SummaryTable constructor is what
    // creates the file.
    const std::string zeros = ReadText(name);
    InChild(
        [&](Host& host) {
          SummaryTable summary(host, FileName::FromHost(name));
          for (int32_t i = 1;; ++i) {
            // Odd rounds write nine-digit totals and even rounds zeros, so a mix of two saves
            // would match neither expected text.
            summary.Totals().fill(i % 2 == 0 ? 0 : 123456789);
            summary.Save();
          }
        },
        {.kill_after = std::chrono::microseconds(at_us)});
    std::string text = ReadText(name);
    std::string nines;
    for (int i = 0; i < 12; ++i) nines += "123456789\r\n";
    nines += "\r\n\r\n\r\n\r\n";
    EXPECT_TRUE(text == zeros || text == nines) << "killed after " << at_us << " us: " << text;
  }
}

TEST(InterruptedSavesTest, FullDiskKeepsTheOldSummary) {
  TempDir dir;
  std::string name = dir.File("HORD.SUM");
  InChild([&](Host& host) { SummaryTable summary(host, FileName::FromHost(name)); });
  const std::string zeros = ReadText(name);
  InChild(
      [&](Host& host) {
        SummaryTable summary(host, FileName::FromHost(name));
        // Ten digits and a line end make 12 bytes a total, 144 for the twelve, far beyond the
        // limit of 30.
        summary.Totals().fill(2147483647);
        if (summary.Save() == DoorFileOutcome::kDone) _exit(0);
        _exit(1);
      },
      {.file_size_limit = 30});
  EXPECT_EQ(ReadText(name), zeros);
}

// From `Tear` on, the next write takes half of what it is given and the `failed_writes` after it
// fail with ENOSPC, as on a full copy-on-write disk.
class TearingDisk : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  void Tear(int failed_writes) {
    tear_due_ = true;
    failed_writes_ = failed_writes;
  }
  bool torn() const { return torn_; }
  FileResult WriteAt(int fd, const void* data, size_t size, off_t offset) override {
    if (torn_ && failed_writes_ > 0) {
      --failed_writes_;
      return FileResult::Failed(ENOSPC);
    }
    if (tear_due_ && size > 1) {
      tear_due_ = false;
      torn_ = true;
      size /= 2;
    }
    return target().WriteAt(fd, data, size, offset);
  }

 private:
  bool tear_due_ = false;
  bool torn_ = false;
  int failed_writes_ = 0;
};

// A file of two names is saved in place. A disk that takes half the new text and then less
// and less: the rest at the second try, or the old text put back, or, when not even that can be
// written, an error that says the file may be part old, part new.
TEST(InterruptedSavesTest, TornSaveInPlaceIsMadeWholePutBackOrSaidToBeTorn) {
  struct Case {
    const char* why;
    int failed_writes;  // after the tear
    bool new_text;      // else the old text is left, or a torn one
    const char* note;   // of the error raised; none raised when empty and new_text
  } cases[] = {
      {"the rest goes at the second try", 1, true, ""},
      {"the second try fails: the old text goes back", 2, false, ""},
      {"nothing more can be written: said", 99, false, kMayBePartOldPartNew},
  };
  struct File {
    const char* name;
    std::string old_text;
    // Loads the file, then `arm`s the fault and saves.
    std::function<void(Host&, const FileName&, const std::function<void()>& arm)> save;
  } files_saved[] = {
      {"HORD.SUM",
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n\r\n\r\n\r\n\r\n",
       [](Host& host, const FileName& name, const std::function<void()>& arm) {
         SummaryTable summary(host, name);
         summary.Totals().fill(123456);
         arm();
         summary.Save();
       }},
      {"HORD.CFG", ConfigText("HORD.DAT"),
       [](Host& host, const FileName& name, const std::function<void()>& arm) {
         DosFiles dos(host);
         ConfigFile config(dos, name);
         config.lines()[kDataBankFile] = "BANK.DAT";
         arm();
         config.Save();
       }},
  };
  for (const File& file : files_saved) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(file.name) + ": " + c.why);
      TempDir dir;
      const std::string path = dir.File(file.name);
      WriteText(path, file.old_text);
      ASSERT_EQ(::link(path.c_str(), dir.File("NODE2").c_str()), 0);
      TearingDisk disk(files);
      struct Discard : TextSink {
        void Write(std::string_view) override {}
      } discard;
      FakeClock no_pauses;
      Host host(no_pauses, discard, discard, disk);
      std::string note = "none raised";
      try {
        file.save(host, FileName::FromHost(path), [&] { disk.Tear(c.failed_writes); });
      } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code(), kDiskWriteError);
        note = error.note();
      }
      EXPECT_TRUE(disk.torn());
      const std::string now = ReadText(path);
      if (c.new_text) {
        EXPECT_EQ(note, "none raised");
        EXPECT_NE(now, file.old_text);
      } else {
        EXPECT_EQ(note, c.note);
        if (*c.note == '\0') {
          EXPECT_EQ(now, file.old_text);
        }
      }
    }
  }
}

TEST(InterruptedSavesTest, FullDiskWhileRecordsAreAppendedLeavesOnlyWholeRecords) {
  TempDir dir;
  std::string name = dir.File("HORD.DAT");
  InChild([&](Host&) { DataBank bank(files, FileName::FromHost(name)); });  // the empty record
  // This is 665 bytes. The empty record and four accounts take 605, and the fifth account would
  // end at 726, so its write stops after 60 bytes.
  const off_t limit = 121 * 5 + 60;  // room for four more accounts and half of a fifth
  int code = InChild(
      [&](Host&) {
        DataBank bank(files, FileName::FromHost(name));
        for (int i = 1; i <= 10; ++i) {
          ASSERT_FALSE(bank.FindByName("CALLER " + std::to_string(i)));
          (void)bank.AddAccount("CALLER " + std::to_string(i));
        }
      },
      {.file_size_limit = limit});
  EXPECT_EQ(code, kDiskWriteError);
  std::vector<uint8_t> bytes = testing::ReadBytes(name);
  ASSERT_EQ(bytes.size(), 121u * 5);  // the half-written sixth record is gone
  DataBank bank(files, FileName::FromHost(name));
  // The empty record is number 0, so account 4 is the last whole record, at bytes 484 to 604.
  // Reading its name shows that dropping the partial record left its neighbour intact.
  bank.GoTo(4);
  bank.ReadCurrent();
  EXPECT_EQ(bank.ReadName(), "CALLER 4");
}

}  // namespace
}  // namespace hord
