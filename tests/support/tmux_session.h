// Runs a built full-screen program in a tmux pane of a server of the test's own, types keys into
// it and reads its screen back as the operator would see it.
//
// Nothing here waits for a length of time: tmux copies everything the program writes to a FIFO,
// and WaitFor blocks on that FIFO until the screen shows what it waits for. Every wait has a
// generous deadline, so that a broken program fails the test instead of hanging it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hord::testing {

// False where tmux cannot be run; tests then skip.
bool TmuxInstalled();

struct TerminalSize {
  int columns = 80;
  int rows = 25;
};

class TmuxSession {
 public:
  // Starts `command` (the program, then its arguments) with `folder` as its working folder. The
  // server's socket and the session's own files live in a subfolder ".tmux" of `folder`.
  TmuxSession(const std::string& folder, const std::vector<std::string>& command,
              TerminalSize size = {});
  // Ends the server, which hangs up a program still running, and waits for that program to end.
  // A test that checks what the program saved calls WaitForExit first.
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // tmux key names or words typed as they stand, separated by spaces: "Down Down secret Enter".
  void Keys(const std::string& keys) const;
  // `text` typed as it stands, even where it reads like a key name.
  void Text(const std::string& text) const;
  // Makes the pane's terminal this size, as an operator dragging the window's corner would.
  void Resize(TerminalSize size) const;

  // The pane as CP437 bytes, one byte per column, each row ended by a line feed.
  std::string Screen() const;
  std::vector<std::string> Rows() const;
  // The text at 1-based (column, row); shorter at the row's end, empty past it.
  std::string At(int column, int row, size_t length) const;
  // The cursor's 1-based (column, row).
  std::pair<int, int> Cursor() const;

  // Blocks until `text` stands somewhere on the screen; false at the deadline or once the pane
  // is gone without showing it.
  bool WaitFor(const std::string& text) const;

  // Blocks until the program has ended and the screen holds all it wrote; its exit code as a
  // shell tells it (128 + N when signal N ended it), or nothing if it still runs at the deadline.
  std::optional<int> WaitForExit();

  // The program's process, for signals from outside.
  pid_t ProgramPid() const;
  // True while that process runs (one that has ended and waits for its parent does not).
  bool ProgramRunning() const;
  // Closes the pane, as a dropped connection takes the terminal away.
  void KillPane() const;

  // `stty -g` of the terminal before the program started and after it ended (after WaitForExit).
  std::string ModesBefore() const;
  std::string ModesAfter() const;

 private:
  // tmux on this session's server; its output, and its exit status in `status` if given.
  std::string Tmux(const std::vector<std::string>& arguments, int* status = nullptr) const;
  // Reads the code the pane's shell writes once the program has ended, until `deadline`.
  void ReadExitCode(std::chrono::steady_clock::time_point deadline);
  std::string File(const std::string& name) const { return own_folder_ + "/" + name; }

  std::string own_folder_;
  int output_ = -1;  // what the program writes, copied here by tmux
  int status_ = -1;  // the exit code, written here once the program has ended
  int hold_ = -1;    // held open for the session's life: it lets the pane start and keeps it
  bool started_ = false;
  std::optional<int> exit_code_;
};

}  // namespace hord::testing
