/*
 * Forks a child with its three standard streams on pipes, applies the run options inside it, and
 * collects its output and its exit code or ending signal. A program is run as work that replaces
 * the child's image, so functions and programs take the same path through ChildProcess. The parent
 * keeps the child's id and the pipes' read ends, set to -1 once given up, and moving, waiting and
 * destruction all go by that. Output read early is handed on to Wait, which drains the pipes
 * before it reaps. The rest copies a program to where other users can run it.
 */
#include "tests/support/run_program.h"

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "tests/support/file_size_limit.h"

namespace hord::testing {
namespace {

constexpr uid_t kNobody = 65534;

// In the child, before its work: where it runs, what it reads and writes, and who it is.
void SetUpChild(const RunOptions& options, int input_fd, int output_fd, int error_fd) {
  ::dup2(input_fd, STDIN_FILENO);
  ::dup2(output_fd, STDOUT_FILENO);
  ::dup2(error_fd, STDERR_FILENO);
  if (options.close_standard_error) ::close(STDERR_FILENO);
  // Replaces the output pipe by one with no reader, so a write to standard output raises SIGPIPE,
  // or fails with EPIPE where that signal is ignored.
  if (options.output_reader_closed) {
    int gone[2];
    if (::pipe(gone) != 0) _exit(125);
    ::close(gone[0]);
    ::dup2(gone[1], STDOUT_FILENO);
    ::close(gone[1]);
  }
  // Entered before root is given up, so the folder is opened with the test's own rights. The setup
  // failures have exit codes of their own: 125 for the pipe, 126 here, 254 for the change of user.
  if (!options.working_directory.empty() && ::chdir(options.working_directory.c_str()) != 0) {
    _exit(126);
  }
  for (const std::string& entry : options.environment) {
    std::string::size_type equals = entry.find('=');
    ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
  }
  if (options.unprivileged && ::geteuid() == 0) {
    // The user id goes last: once it is no longer root, the process may not change its groups.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      _exit(254);
    }
  }
}

std::function<int()> Exec(const std::string& program, const std::vector<std::string>& arguments) {
  // Captures copies, since argv points into these strings until execv has taken them.
  return [program, arguments] {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    // Reached only when execv failed; 127 is also what a shell gives for a command it cannot find.
    return 127;
  };
}

}  // namespace

ChildProcess::ChildProcess(const std::function<int()>& work, const RunOptions& options)
    : options_(options) {
  int input[2], output[2], errors[2];
  if (::pipe(input) != 0 || ::pipe(output) != 0 || ::pipe(errors) != 0) {
    throw std::runtime_error("pipe failed");
  }
  started_ = std::chrono::steady_clock::now();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::close(input[1]);
    ::close(output[0]);
    ::close(errors[0]);
    SetUpChild(options_, input[0], output[1], errors[1]);
    // Declared outside the `if` so that the limit lasts while the work runs.
    std::optional<FileSizeLimit> full_disk;
    if (options_.file_size_limit) full_disk.emplace(*options_.file_size_limit);
    // Whatever happens, the child never returns into the test program.
    try {
      // _exit skips exit handlers and stdio flushing, so output the test program had buffered
      // before the fork is not written a second time. The mask turns -1 into 255 and 256 into 0.
      _exit(work() & 0xFF);
    } catch (...) {
      _exit(255);
    }
  }
  ::close(input[0]);
  ::close(output[1]);
  ::close(errors[1]);
  output_ = output[0];
  errors_ = errors[0];
  if (!options_.standard_input.empty()) {
    (void)!::write(input[1], options_.standard_input.data(), options_.standard_input.size());
  }
  ::close(input[1]);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : options_(std::move(other.options_)),
      pid_(std::exchange(other.pid_, -1)),
      output_(std::exchange(other.output_, -1)),
      errors_(std::exchange(other.errors_, -1)),
      output_read_(std::move(other.output_read_)),
      started_(other.started_) {}

ChildProcess::~ChildProcess() {
  // Nothing to do after Wait or a move; besides, kill with -1 would signal every process the test
  // may reach.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  Wait();
}

bool ChildProcess::ReadOutputUntil(const std::string& text, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Searches all that was read so far, so text split between two reads is found, and text already
  // read needs no new read.
  while (output_read_.find(text) == std::string::npos) {
    if (output_ < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd stream{output_, POLLIN, 0};
    const int ready = ::poll(&stream, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[4096];
    const ssize_t got = ::read(output_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ::close(output_);
      output_ = -1;
      return false;
    }
    output_read_.append(buffer, static_cast<size_t>(got));
  }
  return true;
}

void ChildProcess::Signal(int signal) {
  if (pid_ > 0) ::kill(pid_, signal);
}

RunResult ChildProcess::Wait() {
  RunResult result;
  result.output = std::move(output_read_);
  // When both are set, kill_after wins. The time counts from just before the fork, not from this
  // call.
  const auto& deadline = options_.kill_after ? options_.kill_after : options_.signal_after;
  bool signalled = false;
  // Both streams are read as they fill, so a child that writes much to one while the other
  // waits never blocks on a full pipe.
  pollfd streams[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};
  std::string* captured[2] = {&result.output, &result.errors};
  int open_streams = (output_ >= 0) + (errors_ >= 0);
  while (open_streams > 0) {
    timespec timeout{};
    timespec* wait_for = nullptr;
    if (deadline && !signalled) {
      // A deadline already past gives a zero timeout, as a negative one would make ppoll fail.
      auto left = std::max(started_ + *deadline - std::chrono::steady_clock::now(),
                           std::chrono::steady_clock::duration::zero());
      auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      // For example, 1'500'000'000 ns becomes 1 s and 500'000'000 ns.
      timeout = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
      wait_for = &timeout;
    }
    int ready = ::ppoll(streams, 2, wait_for, nullptr);
    if (ready == 0 && !signalled) {
      ::kill(pid_, options_.kill_after ? SIGKILL : SIGTERM);
      // Sent once; from here on ppoll waits without a limit for the streams to close.
      signalled = true;
      continue;
    }
    if (ready < 0 && errno == EINTR) continue;  // a signal; poll again
    if (ready < 0) break;
    for (pollfd& stream : streams) {
      // A hang-up also sets revents, and the read below then returns 0 and closes the stream.
      if (stream.fd < 0 || stream.revents == 0) continue;
      char buffer[4096];
      ssize_t got = ::read(stream.fd, buffer, sizeof buffer);
      if (got > 0) {
        captured[&stream - streams]->append(buffer, static_cast<size_t>(got));
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      ::close(stream.fd);
      stream.fd = -1;  // poll skips it from now on
      --open_streams;
    }
  }
  for (const pollfd& stream : streams) {
    if (stream.fd >= 0) ::close(stream.fd);
  }
  output_ = errors_ = -1;
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  // A child ended by a signal keeps the exit code of -1.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

RunResult RunChild(const std::function<int()>& work, const RunOptions& options) {
  return ChildProcess(work, options).Wait();
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const RunOptions& options) {
  return RunChild(Exec(program, arguments), options);
}

ChildProcess StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const RunOptions& options) {
  return ChildProcess(Exec(program, arguments), options);
}

int RunUnprivileged(const std::function<int()>& work) {
  return RunChild(work, {.unprivileged = true}).exit_code;
}

void OpenToEveryone(const std::string& path) { ::chmod(path.c_str(), 0777); }

std::string ClosedToOthers(const std::string& path) {
  std::string folder = path;
  // Climbs to the root: "/a/b", then "/a", then "/", where the slash at position 0 needs its own
  // case.
  while (!folder.empty()) {
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0) return folder + " cannot be looked at";
    if (S_ISDIR(info.st_mode) && (info.st_mode & S_IXOTH) == 0) {
      return folder + " is closed to other users";
    }
    if (folder == "/") break;
    std::string::size_type slash = folder.rfind('/');
    folder = slash == 0 ? "/" : folder.substr(0, slash);
  }
  return {};
}

ProgramForOthers::ProgramForOthers(const std::string& program) {
  const char* base = std::getenv("TMPDIR");
  folder_ = std::string(base != nullptr && *base ? base : "/tmp") + "/hord-program-XXXXXX";
  // mkdtemp fills in the name in place and makes the folder with mode 0700, hence the chmod after
  // it.
  if (::mkdtemp(folder_.data()) == nullptr) {
    why_not_ = "no folder could be made for a copy of " + program;
    // Leaves the destructor nothing to remove.
    folder_.clear();
    return;
  }
  ::chmod(folder_.c_str(), 0755);
  // Keeps the slash: "/build/tool" adds "/tool".
  const std::string copy = folder_ + program.substr(program.rfind('/'));
  std::error_code failed;
  std::filesystem::copy_file(program, copy, failed);
  if (failed || ::chmod(copy.c_str(), 0755) != 0) {
    why_not_ = program + " could not be copied to " + folder_;
    return;
  }
  why_not_ = ClosedToOthers(folder_);
  if (why_not_.empty()) path_ = copy;
}

ProgramForOthers::~ProgramForOthers() {
  std::error_code ignored;
  // The error_code form reports a failure instead of throwing out of the destructor.
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

}  // namespace hord::testing
