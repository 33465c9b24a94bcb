// Runs a program as a sysop would, with its standard output thrown away, and times it: for the
// benchmarks that set a built program beside a floor program.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace hord::bench {

struct TimedRun {
  double seconds = 0;
  int exit_code = -1;  // -1 when the program did not exit by itself
};

inline TimedRun RunTimed(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t child = ::fork();
  if (child == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double>(end - start).count(),
          WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace hord::bench
