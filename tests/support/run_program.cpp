#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace hord::testing {
namespace {

int64_t NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1'000'000;
}

[[noreturn]] void StartChild(const std::string& program, const std::vector<std::string>& arguments,
                             const RunOptions& options, int input_fd, int output_fd, int error_fd) {
  ::dup2(input_fd, STDIN_FILENO);
  ::dup2(output_fd, STDOUT_FILENO);
  ::dup2(error_fd, STDERR_FILENO);
  if (options.close_standard_error) ::close(STDERR_FILENO);
  if (!options.working_directory.empty() && ::chdir(options.working_directory.c_str()) != 0) _exit(126);
  for (const std::string& entry : options.environment) {
    std::string::size_type equals = entry.find('=');
    ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
  }
  if (options.file_size_limit) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{static_cast<rlim_t>(*options.file_size_limit), static_cast<rlim_t>(*options.file_size_limit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  _exit(127);
}

}  // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const RunOptions& options) {
  int input[2], output[2], errors[2];
  if (::pipe(input) != 0 || ::pipe(output) != 0 || ::pipe(errors) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::close(input[1]);
    ::close(output[0]);
    ::close(errors[0]);
    StartChild(program, arguments, options, input[0], output[1], errors[1]);
  }
  ::close(input[0]);
  ::close(output[1]);
  ::close(errors[1]);
  if (!options.standard_input.empty()) {
    (void)!::write(input[1], options.standard_input.data(), options.standard_input.size());
  }
  ::close(input[1]);

  RunResult result;
  int64_t started = NowMs();
  bool signalled = false;
  pollfd streams[2] = {{output[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
  std::string* captured[2] = {&result.output, &result.errors};
  int open_streams = 2;
  while (open_streams > 0) {
    int timeout = -1;
    auto deadline = options.kill_after_ms ? options.kill_after_ms : options.signal_after_ms;
    if (deadline && !signalled) timeout = static_cast<int>(std::max<int64_t>(0, started + *deadline - NowMs()));
    int ready = ::poll(streams, 2, timeout);
    if (ready == 0 && !signalled) {
      ::kill(child, options.kill_after_ms ? SIGKILL : SIGTERM);
      signalled = true;
      continue;
    }
    if (ready < 0) continue;  // a signal; poll again
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      char buffer[4096];
      ssize_t got = ::read(streams[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        captured[i]->append(buffer, got);
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      ::close(streams[i].fd);
      streams[i].fd = -1;  // poll skips it from now on
      --open_streams;
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace hord::testing
