// Runs work or a built program in a child process, as a user would from a shell or cron, and
// tells what it did. Every test that needs a process of its own starts it here.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hord::testing {

struct RunOptions {
  std::string working_directory{};         // empty: the test's own
  std::vector<std::string> environment{};  // "NAME=value" added to (or replacing in) the test's
  std::optional<off_t> file_size_limit{};  // writes past it fail, as on a full disk
  // Gives up root first (becomes "nobody"), so refused access is refused even in CI. The
  // folders the child uses must be open to everyone (OpenToEveryone).
  bool unprivileged = false;
  std::optional<std::chrono::microseconds> kill_after{};    // SIGKILL then, if still running
  std::optional<std::chrono::microseconds> signal_after{};  // SIGTERM then, if still running
  std::string standard_input{};                             // fed through a pipe, then closed
  bool close_standard_error = false;  // started with no standard error at all (2>&-)
  // Standard output a pipe whose reader is gone before the program starts (a pager that quit);
  // nothing of it is collected.
  bool output_reader_closed = false;
};

struct RunResult {
  int exit_code = -1;  // -1 when ended by a signal
  int signal = 0;      // the signal that ended it, 0 when it exited
  std::string output;  // standard output
  std::string errors;  // standard error
};

class ChildProcess {
 public:
  // Starts `work` in a child set up as `options` say; the child exits with what `work` returns
  // (its low eight bits), or 255 when an exception escapes it.
  ChildProcess(const std::function<int()>& work, const RunOptions& options = {});
  // A child not waited for is killed and reaped, so a failed test leaves none behind.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // The child goes with the move: the one moved from has none.
  ChildProcess(ChildProcess&& other) noexcept;

  pid_t pid() const { return pid_; }
  // Reads standard output until it holds `text` (true), or the child closed it or `limit` went
  // by first (false). What was read is kept for `Wait`.
  bool ReadOutputUntil(const std::string& text,
                       std::chrono::milliseconds limit = std::chrono::seconds(60));
  // Sends `signal` to the child, which is still to be waited for.
  void Signal(int signal);
  // Collects standard output and standard error until the child closes both, sending the
  // options' signals when they are due, and reaps the child. Output beyond a pipe's buffer
  // waits in the child until then.
  RunResult Wait();

 private:
  RunOptions options_;
  pid_t pid_ = -1;
  int output_ = -1;          // the read ends of the child's standard output
  int errors_ = -1;          // and standard error
  std::string output_read_;  // standard output read before `Wait`
  std::chrono::steady_clock::time_point started_;
};

RunResult RunChild(const std::function<int()>& work, const RunOptions& options = {});

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const RunOptions& options = {});
// The program started but not waited for, for tests that act on it while it runs.
ChildProcess StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const RunOptions& options = {});

// `work` in a child without root: what it returned (0 to 255), or -1 when it ended otherwise.
int RunUnprivileged(const std::function<int()>& work);
// Opens `path` (a test's own folder) to every user, so an unprivileged child can reach it.
void OpenToEveryone(const std::string& path);

// Why another user could not reach `path`: the first folder on the way that others may not
// enter, said in a line; empty when nothing stops them.
std::string ClosedToOthers(const std::string& path);

// A copy of a built program that another user can run. The build folder may sit where only
// its owner can enter (a clone in a folder of mode 0700, root's home), so a program run as
// "nobody" is copied to a folder of its own, open to everyone, and removed with it.
class ProgramForOthers {
 public:
  explicit ProgramForOthers(const std::string& program);
  ~ProgramForOthers();
  ProgramForOthers(const ProgramForOthers&) = delete;
  ProgramForOthers& operator=(const ProgramForOthers&) = delete;

  // The copy's path; empty when none could be made or reached, and `why_not` says why.
  const std::string& path() const { return path_; }
  const std::string& why_not() const { return why_not_; }

 private:
  std::string folder_;
  std::string path_;
  std::string why_not_;
};

}  // namespace hord::testing
