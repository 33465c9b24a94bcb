// Runs a built program as a user would from a shell or cron, and tells what it did.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace hord::testing {

struct RunOptions {
  std::string working_directory;         // empty: the test's own
  std::vector<std::string> environment;  // "NAME=value" added to (or replacing in) the test's
  std::optional<off_t> file_size_limit;  // RLIMIT_FSIZE with SIGXFSZ ignored: a full disk
  std::optional<int> kill_after_ms;      // SIGKILL after this long, if still running
  std::optional<int> signal_after_ms;    // SIGTERM after this long, if still running
  std::string standard_input;            // fed through a pipe, then closed
  bool close_standard_error = false;     // started with no standard error at all (2>&-)
};

struct RunResult {
  int exit_code = -1;  // -1 when ended by a signal
  int signal = 0;      // the signal that ended it, 0 when it exited
  std::string output;  // standard output
  std::string errors;  // standard error
};

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const RunOptions& options = {});

}  // namespace hord::testing
