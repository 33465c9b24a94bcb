// The change log: its lines, the log file beside the system log, and a log that cannot be
// written, which is said once and stops nothing.
#include "platform/change_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/file_name.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_umask.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace hord {
namespace {

using testing::CapturingSink;
using testing::CapturingSystemLog;
using testing::ReadText;
using testing::TempDir;

class ChangeLogTest : public ::testing::Test {
 protected:
  // A log on the test's clock, writing to `log_path` (none when empty).
  ChangeLog& Log(const std::string& log_path) {
    log_.emplace(ChangeLogSetup{"HordSM", "sysop (sudo by alice)", log_path}, clock_, system_,
                 complaints_, files_);
    return *log_;
  }
  FileName Bank() const { return FileName::FromHost(dir_.File("HORD.DAT")); }

  TempDir dir_;
  RealFileSystem files_;
  FakeClock clock_{LocalTime{2026, 12, 25, 18, 2, 11, 0, 60}};
  CapturingSystemLog system_;
  CapturingSink complaints_;
  std::optional<ChangeLog> log_;
};

TEST_F(ChangeLogTest, OneLineWithTimeUserProgramFileAndChange) {
  Log("").Note(Bank(), "account \"JOHN SMITH\" (record 2) saved: TimeBalance 100 -> 600");
  ASSERT_EQ(system_.lines.size(), 1u);
  EXPECT_EQ(system_.lines[0], "2026-12-25T18:02:11+01:00 sysop (sudo by alice) HordSM " +
                                  dir_.File("HORD.DAT") +
                                  ": account \"JOHN SMITH\" (record 2) saved: "
                                  "TimeBalance 100 -> 600");
  EXPECT_EQ(complaints_.text, "");
}

TEST_F(ChangeLogTest, ControlBytesOfANameLeaveAsGlyphsAndCodePage437AsUtf8) {
  Log("").Note(Bank(), "account \"\x1B[2J\x8E\r\n\x07\" added");
  ASSERT_EQ(system_.lines.size(), 1u);
  const std::string& line = system_.lines[0];
  for (unsigned char c : line) EXPECT_GE(c, 0x20) << line;
  EXPECT_NE(line.find("account \"\u2190[2J\u00C4\u266A\u25D9\u2022\" added"), std::string::npos)
      << line;
}

TEST_F(ChangeLogTest, TimeStampsCarryTheirOffset) {
  struct Case {
    int offset_minutes;
    const char* text;
  } cases[] = {{0, "2026-01-02T03:04:05+00:00"},
               {60, "2026-01-02T03:04:05+01:00"},
               {-330, "2026-01-02T03:04:05-05:30"},
               {345, "2026-01-02T03:04:05+05:45"}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsoTimeStamp(LocalTime{2026, 1, 2, 3, 4, 5, 99, c.offset_minutes}), c.text);
  }
}

TEST_F(ChangeLogTest, RunningUserNamesTheSudoUserAsValidUtf8WithNothingThatActs) {
  const std::string me = RunningUser("");
  EXPECT_FALSE(me.empty());
  EXPECT_EQ(RunningUser(me), me);  // no sudo in between
  const struct {
    const char* sudo_user;
    const char* shown;
  } cases[] = {
      {"alice", "alice"},
      {"jos\xC3\xA9", "jos\xC3\xA9"},  // é, valid UTF-8, stays
      {"a\x1B[31m", "a?[31m"},         // ESC
      {"a\x7F\xC2\x85z", "a??z"},      // DEL and NEL (C1)
      {"line\xE2\x80\xA8"
       "break",
       "line?break"},  // U+2028
      {"\xE2\x80\xAE"
       "evil",
       "?evil"},                        // right-to-left override
      {"raw\xE9\xFF", "raw??"},         // Latin-1 bytes, no UTF-8
      {"cut\xE2\x80", "cut??"},         // a sequence cut off
      {"long\xC0\xAF", "long??"},       // an overlong '/'
      {"half\xED\xA0\x80", "half???"},  // a surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunningUser(c.sudo_user), me + " (sudo by " + c.shown + ")") << c.sudo_user;
  }
}

TEST_F(ChangeLogTest, LogFileIsMadeForTheGroupAndAppendedTo) {
  testing::ScopedUmask strict(077);  // the log's mode is its own, not the umask's
  const std::string path = dir_.File("hord.log");
  ChangeLog& log = Log(path);
  log.Note(Bank(), "first");
  log.Note(Bank(), "second");
  EXPECT_EQ(ReadText(path), system_.lines[0] + "\n" + system_.lines[1] + "\n");
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0660u);
  EXPECT_EQ(complaints_.text, "");
}

// A full disk may keep part of a line; the next line still starts on a line of its own.
TEST_F(ChangeLogTest, ALineCutShortLeavesTheNextOneWhole) {
  const std::string path = dir_.File("hord.log");
  testing::WriteText(path, "earlier line\n");
  ChangeLog& log = Log(path);
  {
    testing::FileSizeLimit full(ReadText(path).size() + 10);
    log.Note(Bank(), "cut short");
  }
  EXPECT_NE(complaints_.text.find("not logged"), std::string::npos) << complaints_.text;
  const std::string cut = ReadText(path);
  ASSERT_EQ(cut.size(), std::string("earlier line\n").size() + 10) << cut;
  log.Note(Bank(), "whole");
  EXPECT_EQ(ReadText(path), cut + "\n" + system_.lines[1] + "\n");
  log.Note(Bank(), "and on");  // no empty line after a whole one
  EXPECT_EQ(ReadText(path), cut + "\n" + system_.lines[1] + "\n" + system_.lines[2] + "\n");
}

// The lines of a run over a whole bank are handed out one by one and go in one write, after
// the end of a line a full disk cut short, each with the run's prefix and as UTF-8.
TEST_F(ChangeLogTest, ARunsDetailLinesGoInOneWriteWithTheirSummary) {
  struct WriteCounter : FileSystemWrapper {
    using FileSystemWrapper::FileSystemWrapper;
    FileResult Write(int fd, const void* data, size_t size) override {
      writes.emplace_back(static_cast<const char*>(data), size);
      return FileSystemWrapper::Write(fd, data, size);
    }
    std::vector<std::string> writes;
  } counter(files_);
  struct Numbered : ChangeDetails {
    void ForEach(const std::function<void(std::string_view)>& take) const override {
      for (int i = 1; i <= 3000; ++i) take("account " + std::to_string(i) + " \x8E\x01");
    }
  } details;
  const std::string path = dir_.File("hord.log");
  testing::WriteText(path, "cut sho");
  ChangeLog log(ChangeLogSetup{"HordSort", "sysop", path}, clock_, system_, complaints_, counter);
  log.NoteWithDetails(Bank(), "sorted", details);

  ASSERT_EQ(system_.lines.size(), 1u);  // the summary alone
  const std::string prefix =
      "2026-12-25T18:02:11+01:00 sysop HordSort " + dir_.File("HORD.DAT") + ": ";
  std::string expected = "\n" + prefix + "sorted\n";
  for (int i = 1; i <= 3000; ++i) {
    expected += prefix + "account " + std::to_string(i) + " \u00C4\u263A\n";
  }
  ASSERT_EQ(counter.writes.size(), 1u);
  EXPECT_EQ(counter.writes[0], expected);
  EXPECT_EQ(ReadText(path), "cut sho" + expected);
  EXPECT_EQ(complaints_.text, "");
}

// A log this user may add to and not read: lines are added all the same.
TEST_F(ChangeLogTest, AWriteOnlyLogIsAddedTo) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string path = dir_.File("hord.log");
  testing::WriteText(path, "earlier line\n");
  ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
  Log(path).Note(Bank(), "first");
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(ReadText(path), "earlier line\n" + system_.lines[0] + "\n");
  EXPECT_EQ(complaints_.text, "");
}

TEST_F(ChangeLogTest, ALogThatCannotBeWrittenIsSaidOnceAndStopsNothing) {
  ASSERT_EQ(::mkfifo(dir_.File("fifo.log").c_str(), 0600), 0);
  ASSERT_EQ(::symlink(dir_.File("nowhere").c_str(), dir_.File("dangling.log").c_str()), 0);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {{dir_.File("nodir/hord.log"), "No such file or directory"},
               {dir_.File("fifo.log"), "not a regular file"},
               {dir_.File("dangling.log"), "a symbolic link that leads to no file"},
               {dir_.path(), "Is a directory"}};
  for (const auto& c : cases) {
    system_.lines.clear();
    complaints_.text.clear();
    ChangeLog& log = Log(c.path);
    log.Note(Bank(), "first");
    log.Note(Bank(), "second");
    EXPECT_EQ(system_.lines.size(), 2u) << c.path;
    EXPECT_EQ(complaints_.text,
              "HordSM: change made, not logged to " + c.path + " (" + c.reason + ").\n");
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.File("nowhere")));  // made through no link
}

// Neither at the log's name nor at a folder on the way to it: a folder that is another user's
// link would let that user choose where the log is made.
TEST_F(ChangeLogTest, ALinkOfAnotherUserIsNeverFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant a link of another user";
  struct Case {
    const char* link;    // planted by "nobody" in the test's folder
    const char* target;  // what it leads to, in a folder of root's
    const char* log;     // the log's name in the test's folder
    const char* made;    // the file a followed link would make, beside the target
  } cases[] = {
      {"hord.log", "target", "hord.log", "target"},
      {"logs", "", "logs/hord.log", "hord.log"},
      {"logs", "", "logs/./hord.log", "hord.log"},
  };
  testing::OpenToEveryone(dir_.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    TempDir roots;
    const std::string link = dir_.File(c.link);
    const std::string target = roots.path() + (*c.target ? "/" + std::string(c.target) : "");
    ::unlink(link.c_str());
    ASSERT_EQ(testing::RunUnprivileged([&] { return ::symlink(target.c_str(), link.c_str()); }), 0);
    complaints_.text.clear();
    system_.lines.clear();
    Log(dir_.File(c.log)).Note(Bank(), "first");
    EXPECT_FALSE(std::filesystem::exists(roots.File(c.made)));
    EXPECT_NE(complaints_.text.find("is a symbolic link owned by"), std::string::npos)
        << complaints_.text;
    EXPECT_EQ(system_.lines.size(), 1u);
  }
}

// A log with a second name names some other file too (linked there where the host lets users
// link files they do not own): nothing is added to it.
TEST_F(ChangeLogTest, ALogWithTwoNamesIsNotAddedTo) {
  const std::string other = dir_.File("shadow");
  testing::WriteText(other, "kept\n");
  ASSERT_EQ(::link(other.c_str(), dir_.File("hord.log").c_str()), 0);
  Log(dir_.File("hord.log")).Note(Bank(), "first");
  EXPECT_EQ(ReadText(other), "kept\n");
  EXPECT_NE(complaints_.text.find("has 2 names (hard links)"), std::string::npos)
      << complaints_.text;
  EXPECT_EQ(system_.lines.size(), 1u);
}

TEST_F(ChangeLogTest, ComplaintsGoWhereTheScreenSaysWhileItIsUp) {
  ChangeLog& log = Log(dir_.File("nodir/hord.log"));
  CapturingSink status_line;
  {
    ChangeLog::ScopedComplaints on_status(log, status_line);
    log.Note(Bank(), "first");
  }
  EXPECT_NE(status_line.text.find("not logged"), std::string::npos);
  EXPECT_EQ(complaints_.text, "");
}

TEST_F(ChangeLogTest, ADefaultLogRecordsNothing) {
  ChangeLog quiet;
  quiet.Note(Bank(), "nothing");
  EXPECT_TRUE(system_.lines.empty());
}

}  // namespace
}  // namespace hord
