// A built full-screen program on a pseudo-terminal of the test's own, for the end-to-end tests
// where the bytes the program sends matter (a character set, colour or not), which a terminal
// emulator such as tmux would turn into its own.
//
// The program gets only the environment the test gives it. Nothing waits for a length of time:
// WaitFor reads until the bytes come, with a generous deadline, so a broken program fails the
// test instead of hanging it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hord::testing {

class PtyProgram {
 public:
  // Starts `command` (the program, then its arguments) in `folder` on a terminal of `columns`
  // by `rows`, with `environment` ("NAME=value") as its whole environment.
  PtyProgram(const std::string& folder, const std::vector<std::string>& command,
             const std::vector<std::string>& environment, int columns = 80, int rows = 25);
  // Hangs up a program still running and reaps it.
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Types `bytes` at the terminal.
  void Send(std::string_view bytes) const;
  // Reads what the program sends until `bytes` have come after what the last WaitFor found;
  // false at the deadline or once the terminal is closed without them. Only changed cells
  // travel, and a change of colour splits a text: wait for what the step draws anew.
  bool WaitFor(std::string_view bytes);
  // Reads until the program has ended; its exit code, or nothing when a signal ended it or it
  // still runs at the deadline.
  std::optional<int> WaitForExit();
  // Every byte the program has sent so far.
  const std::string& output() const { return output_; }

 private:
  // Reads what is waiting, up to `wait_ms` for the first byte; false once nothing more can come.
  bool Read(int wait_ms);

  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
  size_t found_end_ = 0;  // where the text the last WaitFor found ends
  std::optional<int> exit_code_;
  bool reaped_ = false;
};

}  // namespace hord::testing
