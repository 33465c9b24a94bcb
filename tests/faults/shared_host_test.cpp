// On a real host the door's folder belongs to the door's user, the sysop runs the tools as root
// and other users exist: links planted by another user, special files in place of door files,
// names holding control bytes and an output that closes early must not make a run write where
// it should not, hang, or lose the work. Each test checks the bytes and owners on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/records.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unopenable_file.h"

namespace hord {
namespace {

using testing::ManyAccounts;
using testing::ReadBytes;
using testing::ReadText;
using testing::RunOptions;
using testing::RunProgram;
using testing::RunResult;
using testing::TempDir;
using testing::WriteBytes;
using testing::WriteText;

constexpr uid_t kNobody = 65534;
constexpr std::chrono::seconds kHangLimit(10);  // a run that hangs is killed, and fails its test

const std::string kSummary =
    "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n\r\n\r\n\r\n\r\n";

// A door folder as HordSM's defaults name it: HORD.CFG, HORD.DAT, HORD.SUM. Open to every
// user, as a folder another user can plant files in.
class DoorFolder {
 public:
  DoorFolder() {
    testing::OpenToEveryone(dir_.path());
    WriteText(File("HORD.CFG"),
              "HANDSHAKE\r\nHORD.DAT\r\nHORD.TBL\r\nHORDW\r\nHORDC\r\nHORDHLP\r\nY\r\nY\r\nY\r\n"
              "HORD.SUM\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    testing::WriteRecords(File("HORD.DAT"), ManyAccounts(20));
    WriteText(File("HORD.SUM"), kSummary);
  }
  std::string File(const std::string& name) const { return dir_.File(name); }
  RunResult Run(const std::string& program, const std::vector<std::string>& arguments) const {
    RunOptions options;
    options.working_directory = dir_.path();
    options.kill_after = kHangLimit;
    return RunProgram(program, arguments, options);
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  TempDir dir_;
};

struct Program {
  const char* name;
  const char* path;
  std::vector<std::string> arguments;
};

const Program kBatchRun{"batch run", HORDSM_PATH, {"HORD.CFG", "/SUMARY"}};
const Program kSort{"HordSort", HORDSORT_PATH, {"HORD.DAT"}};
// Purges the one account without balances into the purge record, HORD.PRG.
const Program kPurgingSort{"HordSort /ZERO", HORDSORT_PATH, {"HORD.DAT", "/ZERO"}};

struct stat LinkStatus(const std::string& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info;
}

TEST(SharedHostTest, LinkPlantedByAnotherUserIsNotFollowed) {
  struct Case {
    Program program;
    const char* door_file;
  } cases[] = {
      {kBatchRun, "HORD.SUM"},
      {kBatchRun, "HORD.DAT"},
      {kSort, "HORD.DAT"},
      {kPurgingSort, "HORD.PRG"},
  };
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant a link of another user";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program.name) + " with " + c.door_file);
    DoorFolder door;
    TempDir elsewhere;  // a file the folder's owner may not write
    const std::string target = elsewhere.File("shadow");
    WriteText(target, "root's own file\n");
    ::chmod(target.c_str(), 0644);
    const std::string link = door.File(c.door_file);
    ::unlink(link.c_str());
    ASSERT_EQ(testing::RunUnprivileged([&] { return ::symlink(target.c_str(), link.c_str()); }), 0);
    ASSERT_EQ(LinkStatus(link).st_uid, kNobody);
    const std::vector<std::string> before = door.Entries();
    const std::string config = ReadText(door.File("HORD.CFG"));

    RunResult result = door.Run(c.program.path, c.program.arguments);
    EXPECT_EQ(result.exit_code, 1) << result.errors;
    EXPECT_NE(result.errors.find(std::string(c.door_file) + " is a symbolic link owned by nobody"),
              std::string::npos)
        << result.errors;
    EXPECT_EQ(ReadText(target), "root's own file\n");
    EXPECT_EQ(std::filesystem::directory_iterator(elsewhere.path())->path(), target);
    EXPECT_EQ(LinkStatus(target).st_uid, 0u);
    EXPECT_TRUE(S_ISLNK(LinkStatus(link).st_mode));
    EXPECT_EQ(door.Entries(), before);
    EXPECT_EQ(ReadText(door.File("HORD.CFG")), config);
  }
}

// Another user who takes, in a folder open to all, the name where the sorted bank waits for
// its swap keeps the sort from replacing the bank, and is named for it; nothing is changed.
TEST(SharedHostTest, TheSwapsNameTakenByAnotherUserRefusesTheSort) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
  DoorFolder door;
  struct stat bank {};
  ASSERT_EQ(::stat(door.File("HORD.DAT").c_str(), &bank), 0);
  char waiting[64];
  std::snprintf(waiting, sizeof waiting, "HORD.DAT.%jx.old", static_cast<uintmax_t>(bank.st_ino));
  ASSERT_EQ(testing::RunUnprivileged([&] {
              WriteText(door.File(waiting), "nobody's\n");
              return 0;
            }),
            0);
  const std::vector<std::string> before = door.Entries();
  const std::string bank_bytes = ReadText(door.File("HORD.DAT"));

  RunResult result = door.Run(HORDSORT_PATH, {"HORD.DAT"});
  EXPECT_EQ(result.exit_code, 1) << result.errors;
  EXPECT_NE(result.errors.find(std::string(waiting) + " was made by someone else"),
            std::string::npos)
      << result.errors;
  EXPECT_EQ(door.Entries(), before);
  EXPECT_EQ(ReadText(door.File("HORD.DAT")), bank_bytes);
  EXPECT_EQ(ReadText(door.File(waiting)), "nobody's\n");
}

// Another user's HORD.PRG, made before the first purge in a folder open to all, would be
// handed every purged account, passwords and all, from a bank only its owner may read.
TEST(SharedHostTest, PurgeRecordOfAnotherUserIsNotAddedTo) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant a file of another user";
  DoorFolder door;
  ::chmod(door.File("HORD.DAT").c_str(), 0600);
  const std::vector<uint8_t> bank = ReadBytes(door.File("HORD.DAT"));
  const std::string planted = door.File("HORD.PRG");
  ASSERT_EQ(testing::RunUnprivileged([&] {
              const int fd = ::open(planted.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
              return fd >= 0 && ::fchmod(fd, 0666) == 0 ? 0 : 1;
            }),
            0);
  const std::vector<std::string> before = door.Entries();

  RunResult result = door.Run(kPurgingSort.path, kPurgingSort.arguments);
  EXPECT_EQ(result.exit_code, 1) << result.errors;
  EXPECT_NE(result.errors.find("HORD.PRG belongs to nobody, not to the owner of HORD.DAT (root)"),
            std::string::npos)
      << result.errors;
  EXPECT_EQ(ReadBytes(planted).size(), 0u);
  EXPECT_EQ(ReadBytes(door.File("HORD.DAT")), bank);
  EXPECT_EQ(door.Entries(), before);  // no backup, no work file
}

// Nor is one restored from: it could hold any record under the name the sysop asks for.
TEST(SharedHostTest, PurgeRecordOfAnotherUserIsNotRestoredFrom) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant a file of another user";
  DoorFolder door;
  const std::vector<uint8_t> bank = ReadBytes(door.File("HORD.DAT"));
  const std::string planted = door.File("HORD.PRG");
  const std::vector<uint8_t> forged = testing::BytesOf({testing::Account("FORGED", 32000)});
  ASSERT_EQ(testing::RunUnprivileged([&] {
              const int fd = ::open(planted.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
              return fd >= 0 && ::write(fd, forged.data(), forged.size()) ==
                                    static_cast<ssize_t>(forged.size())
                         ? 0
                         : 1;
            }),
            0);

  RunResult result = door.Run(HORDSORT_PATH, {"HORD.DAT", "/RESTORE:forged"});
  EXPECT_EQ(result.exit_code, 1) << result.errors;
  EXPECT_NE(result.errors.find("HORD.PRG belongs to nobody, not to the owner of HORD.DAT (root). "
                               "Name it with /FROM: to restore from it all the same."),
            std::string::npos)
      << result.errors;
  EXPECT_EQ(ReadBytes(door.File("HORD.DAT")), bank);
}

// A hard link at HORD.PRG (where the host lets users link files they do not own) names some
// other file of the same owner: nothing is added to it.
TEST(SharedHostTest, PurgeRecordWithTwoNamesIsNotAddedTo) {
  DoorFolder door;
  TempDir elsewhere;
  const std::string other = elsewhere.File("shadow");
  WriteText(other, "root's own file\n");
  ASSERT_EQ(::link(other.c_str(), door.File("HORD.PRG").c_str()), 0);
  const std::vector<uint8_t> bank = ReadBytes(door.File("HORD.DAT"));
  const std::vector<std::string> before = door.Entries();

  RunResult result = door.Run(kPurgingSort.path, kPurgingSort.arguments);
  EXPECT_EQ(result.exit_code, 1) << result.errors;
  EXPECT_NE(result.errors.find("HORD.PRG has 2 names (hard links)"), std::string::npos)
      << result.errors;
  EXPECT_EQ(ReadText(other), "root's own file\n");
  EXPECT_EQ(ReadBytes(door.File("HORD.DAT")), bank);
  EXPECT_EQ(door.Entries(), before);
}

TEST(SharedHostTest, LinkOfTheSysopIsFollowedAsBefore) {
  DoorFolder door;
  TempDir elsewhere;
  const std::string target = elsewhere.File("HORD.SUM");
  WriteText(target, kSummary);
  ::unlink(door.File("HORD.SUM").c_str());
  ASSERT_EQ(::symlink(target.c_str(), door.File("HORD.SUM").c_str()), 0);
  RunResult result = door.Run(kBatchRun.path, kBatchRun.arguments);
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_NE(ReadText(target), kSummary);  // the totals were rebuilt through the link
  EXPECT_TRUE(S_ISLNK(LinkStatus(door.File("HORD.SUM")).st_mode));
}

// What takes a door file's place: a FIFO (no writer ever comes), or a character device (a zero
// device through a link of root, or a null device made with mknod).
enum class Special { kFifo, kZeroDeviceLink, kNullDeviceNode };

// The zero device a link of root leads to. Root makes one of its own in a folder apart, so
// that a run which wrongly replaced the link's target would spoil that node, never the
// machine's /dev/zero; other users link to the real one, which they cannot replace.
class ZeroDevice {
 public:
  ZeroDevice()
      : path_(::mknod(dir_.File("zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0
                  ? dir_.File("zero")
                  : "/dev/zero") {}
  const std::string& path() const { return path_; }

 private:
  TempDir dir_;
  std::string path_;
};

bool MakeSpecial(Special kind, const std::string& path, const ZeroDevice& zero) {
  ::unlink(path.c_str());
  switch (kind) {
    case Special::kFifo:
      return ::mkfifo(path.c_str(), 0666) == 0;
    case Special::kZeroDeviceLink:
      return ::symlink(zero.path().c_str(), path.c_str()) == 0;
    case Special::kNullDeviceNode:
      return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  }
  return false;
}

TEST(SharedHostTest, SpecialFileInPlaceOfADoorFileIsRefusedWithoutWaiting) {
  struct Case {
    Program program;
    const char* door_file;
    Special kind;
    const char* said;
  } cases[] = {
      {kBatchRun, "HORD.SUM", Special::kFifo, "HORD.SUM is a FIFO"},
      {kBatchRun, "HORD.CFG", Special::kFifo, "HORD.CFG is a FIFO"},
      {kBatchRun, "HORD.DAT", Special::kFifo, "HORD.DAT is a FIFO"},
      {kBatchRun, "HORD.SUM", Special::kZeroDeviceLink, "HORD.SUM is a character device"},
      {kSort, "HORD.DAT", Special::kFifo, "HORD.DAT is a FIFO"},
      {kSort, "HORD.DAT", Special::kZeroDeviceLink, "zero is a character device"},
      {kSort, "HORD.DAT", Special::kNullDeviceNode, "HORD.DAT is a character device"},
      {kPurgingSort, "HORD.PRG", Special::kFifo, "HORD.PRG is a FIFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program.name) + " with " + c.said);
    DoorFolder door;
    const ZeroDevice zero;
    const std::vector<uint8_t> bank = ReadBytes(door.File("HORD.DAT"));
    if (!MakeSpecial(c.kind, door.File(c.door_file), zero)) {
      ASSERT_EQ(c.kind, Special::kNullDeviceNode) << "only mknod may need root";
      continue;
    }
    const struct stat special = LinkStatus(door.File(c.door_file));
    const std::vector<std::string> before = door.Entries();

    RunResult result = door.Run(c.program.path, c.program.arguments);
    EXPECT_EQ(result.signal, 0) << "hung, or killed";
    EXPECT_EQ(result.exit_code, 1) << result.errors;
    EXPECT_NE(result.errors.find(c.said), std::string::npos) << result.errors;
    EXPECT_EQ(door.Entries(), before);  // no backup, no work file, nothing moved
    const struct stat after = LinkStatus(door.File(c.door_file));
    EXPECT_EQ(after.st_mode, special.st_mode);
    EXPECT_EQ(after.st_ino, special.st_ino);
    EXPECT_TRUE(S_ISCHR(LinkStatus(zero.path()).st_mode)) << "the link's target was replaced";
    if (std::string(c.door_file) != "HORD.DAT") {
      EXPECT_EQ(ReadBytes(door.File("HORD.DAT")), bank);
    }
    if (std::string(c.door_file) != "HORD.SUM") {
      EXPECT_EQ(ReadText(door.File("HORD.SUM")), kSummary);
    }
  }
}

// Names typed or configured with BEL, BS, CR or LF in them are shown with their glyphs; the
// bytes never reach the terminal, not even dropped from a log.
TEST(SharedHostTest, ControlBytesInNamesAreShownAsGlyphs) {
  DoorFolder door;
  RunResult not_found = door.Run(HORDSORT_PATH, {"A\aB\bC\rD\nE.DAT"});
  EXPECT_EQ(not_found.exit_code, 99);
  EXPECT_NE(not_found.errors.find("Data bank not found: A\u2022B\u25D8C\u266AD\u25D9E.DAT\n"),
            std::string::npos)
      << not_found.errors;

  // The configuration names a data bank that does not exist, and a summary file that cannot
  // be read, each with a BEL and a BS in the name (a CR or LF would end the line of the
  // configuration): the refusal and the batch run's message show them.
  struct Case {
    const char* door_file;
    const char* name;
    const char* said;
    int exit_code;
  } cases[] = {
      {"HORD.DAT", "NO\aDIR/HO\bRD.DAT", "(NO\u2022DIR/HO\u25D8RD.DAT in HORD.CFG", 1},
      {"HORD.SUM", "HO\aRD\b.SUM", "The summary file HO\u2022RD\u25D8.SUM could not be read", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.door_file);
    DoorFolder door;
    std::string config = ReadText(door.File("HORD.CFG"));
    config.replace(config.find(c.door_file), 8, c.name);
    WriteText(door.File("HORD.CFG"), config);
    ASSERT_TRUE(testing::MakeUnopenableFile(door.File("HO\aRD\b.SUM")));
    RunResult batch = door.Run(HORDSM_PATH, {"HORD.CFG", "/SUMARY"});
    EXPECT_EQ(batch.exit_code, c.exit_code) << batch.errors;
    EXPECT_NE(batch.errors.find(c.said), std::string::npos) << batch.errors;
    EXPECT_EQ(ReadText(door.File("HORD.SUM")), kSummary);
  }
}

// HordSort's output piped into a reader that has gone, standard error too: the program is not
// killed by the signal, it stops on its own with the status a shell gives for SIGPIPE; the bank
// stays and no work file is left.
TEST(SharedHostTest, SortIntoAClosedPipeStopsWithTheStatusOfSigpipe) {
  DoorFolder door;
  const std::vector<uint8_t> bank = ReadBytes(door.File("HORD.DAT"));
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ::close(pipe_ends[0]);  // the reader quit
  pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    ::dup2(pipe_ends[1], STDOUT_FILENO);
    ::dup2(pipe_ends[1], STDERR_FILENO);
    if (::chdir(door.File("").c_str()) != 0) _exit(255);
    ::execl(HORDSORT_PATH, HORDSORT_PATH, "HORD.DAT", static_cast<char*>(nullptr));
    _exit(255);
  }
  ::close(pipe_ends[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 141);
  EXPECT_EQ(ReadBytes(door.File("HORD.DAT")), bank);
  EXPECT_EQ(door.Entries(), (std::vector<std::string>{"HORD.CFG", "HORD.DAT", "HORD.SUM"}));
}

}  // namespace
}  // namespace hord
