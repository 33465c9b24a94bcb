/*
 * Forks a program whose standard streams are the slave end of a new pseudo-terminal and gathers
 * what it sends from the master end into one growing buffer. The searches and the wait for the
 * exit both pull bytes in through the same non-blocking read. The end of the last match is kept,
 * so each search begins after the one before it.
 */
#include "tests/support/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace hord::testing {
namespace {

// Long enough for a loaded machine running many tests at once.
constexpr auto kDeadline = std::chrono::seconds(30);

using Clock = std::chrono::steady_clock;

// Never below 0, because poll takes a negative timeout as waiting for ever.
int MsUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// The pointers borrow the strings' storage, so `words` must outlive the result unchanged. The
// closing null ends the list for execve.
std::vector<char*> Pointers(const std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (const std::string& word : words) pointers.push_back(const_cast<char*>(word.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

PtyProgram::PtyProgram(const std::string& folder, const std::vector<std::string>& command,
                       const std::vector<std::string>& environment, int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  int slave = -1;
  if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  std::vector<char*> argv = Pointers(command);
  std::vector<char*> envp = Pointers(environment);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // The child must lead a new session before TIOCSCTTY can make the slave its controlling
  // terminal.
  if (pid_ == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(slave, fd);
    ::close(master_);
    ::close(slave);
    // A folder that cannot be entered ends the child with 126 and a failed execve with 127;
    // WaitForExit returns them like the program's own codes.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(slave);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyProgram::~PtyProgram() {
  if (!reaped_) {
    ::kill(pid_, SIGHUP);
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ::close(master_);
}

void PtyProgram::Send(std::string_view bytes) const {
  (void)!::write(master_, bytes.data(), bytes.size());
}

bool PtyProgram::Read(int wait_ms) {
  pollfd watch{master_, POLLIN, 0};
  // Running out of time is not the end: the program may still write, so this returns true.
  if (::poll(&watch, 1, wait_ms) <= 0) return true;
  char buffer[4096];
  bool any = false;
  for (ssize_t got; (got = ::read(master_, buffer, sizeof buffer)) > 0;) {
    output_.append(buffer, static_cast<size_t>(got));
    any = true;
  }
  // With every slave closed the master reads EIO: the program and its children are gone.
  return any || (watch.revents & (POLLHUP | POLLERR)) == 0;
}

bool PtyProgram::WaitFor(std::string_view bytes) {
  const Clock::time_point deadline = Clock::now() + kDeadline;
  // The search comes before the first read, since an earlier read may already have brought the
  // bytes in.
  for (bool last_look = false;; last_look = Clock::now() >= deadline || !Read(MsUntil(deadline))) {
    // Searching from the last match rather than from the newest bytes finds text that two reads
    // split.
    const size_t found = output_.find(bytes, found_end_);
    if (found != std::string::npos) {
      // A match of 5 bytes at 100 moves this to 105, so waiting twice for the same text needs it
      // sent twice.
      found_end_ = found + bytes.size();
      return true;
    }
    if (last_look) return false;
  }
}

std::optional<int> PtyProgram::WaitForExit() {
  const Clock::time_point deadline = Clock::now() + kDeadline;
  while (!reaped_ && Clock::now() < deadline) {
    // Reading while waiting keeps the terminal from filling up, which would block the program in a
    // write before it could end.
    Read(50);
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // From here the process id may belong to another process, so the destructor must not signal
      // it.
      reaped_ = true;
      if (WIFEXITED(status)) exit_code_ = WEXITSTATUS(status);
    }
  }
  // What it sent last may still wait in the terminal.
  for (size_t before = output_.size(); reaped_ && Read(0) && output_.size() > before;) {
    before = output_.size();
  }
  return exit_code_;
}

}  // namespace hord::testing
