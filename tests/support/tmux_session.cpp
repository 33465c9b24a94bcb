#include "tests/support/tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/cp437.h"

extern char** environ;

namespace hord::testing {
namespace {

// Long enough for a loaded machine running many tests at once; only a broken program waits it out.
constexpr auto kDeadline = std::chrono::seconds(30);

using Clock = std::chrono::steady_clock;

// The pane's shell, run as `sh run.sh OWN_FOLDER PROGRAM ARGUMENTS...`.
constexpr char kPaneScript[] = R"(own=$1
shift
exec 3<>"$own/status" 4<"$own/hold"
# The go-ahead: the output FIFO is in place, so it gets all the program writes.
read go <&4
# Once the session lets go of `hold` (even by its test crashing), the server goes too.
{ cat <&4 >/dev/null; tmux -S "$own/socket" kill-server; } 2>/dev/null &
# A hang-up ends the program, but this shell stays to tell how it ended.
trap : HUP
export LC_ALL=C.UTF-8
stty -g > "$own/modes.before"
sh -c 'echo $$ > "$0"; exec "$@"' "$own/pid" "$@" 3>&- 4<&-
code=$?
stty -g > "$own/modes.after" 2>/dev/null
echo "exit=$code" 2>/dev/null
echo "$code" >&3
trap - HUP
# The pane, and its screen, stay until the session ends.
read go <&4
)";

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

int MsUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Runs tmux with `arguments`; its standard output and error together. TMUX is left out of its
// environment, so that a test run from inside tmux still talks to its own server only.
std::pair<int, std::string> RunTmux(const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>("tmux")};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "TMUX=", 5) != 0) env.push_back(*e);
  }
  env.push_back(nullptr);

  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  pid_t child = -1;
  int failed = ::posix_spawnp(&child, "tmux", &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t got; !failed && (got = ::read(out[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno != EINTR) break;
    if (got > 0) output.append(buffer, static_cast<size_t>(got));
  }
  ::close(out[0]);
  int status = 0;
  if (failed || ::waitpid(child, &status, 0) != child) return {-1, output};
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Reads what is waiting in a non-blocking descriptor; true if there was anything.
bool Drain(int fd) {
  bool any = false;
  char buffer[4096];
  while (::read(fd, buffer, sizeof buffer) > 0) any = true;
  return any;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void MakeFifo(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed: " + path);
}

int Open(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  return fd;
}

}  // namespace

bool TmuxInstalled() { return RunTmux({"-V"}).first == 0; }

TmuxSession::TmuxSession(const std::string& folder, const std::vector<std::string>& command,
                         TerminalSize size)
    : own_folder_(folder + "/.tmux") {
  if (::mkdir(own_folder_.c_str(), 0700) != 0) throw std::runtime_error("mkdir failed");
  MakeFifo(File("output"));
  MakeFifo(File("status"));
  MakeFifo(File("hold"));
  // Read ends opened before any writer comes: poll then tells of no end until a writer has come
  // and gone. `hold` is opened for both, so that neither this nor the pane's shell waits to open.
  output_ = Open(File("output"), O_RDONLY | O_NONBLOCK);
  status_ = Open(File("status"), O_RDONLY | O_NONBLOCK);
  hold_ = Open(File("hold"), O_RDWR);

  std::ofstream(File("run.sh")) << kPaneScript;
  std::string command_line = "sh " + Quoted(File("run.sh")) + " " + Quoted(own_folder_);
  for (const std::string& word : command) command_line += " " + Quoted(word);

  int status = -1;
  Tmux({"new-session", "-d", "-x", std::to_string(size.columns), "-y", std::to_string(size.rows),
        "-c", folder, command_line},
       &status);
  started_ = status == 0;
  if (!started_) return;
  Tmux({"pipe-pane", "-O", "cat >> " + Quoted(File("output"))});
  (void)!::write(hold_, "\n", 1);
}

TmuxSession::~TmuxSession() {
  if (started_) {
    Tmux({"kill-server"});
    if (!exit_code_) ReadExitCode(Clock::now() + kDeadline);
  }
  ::close(hold_);
  ::close(status_);
  ::close(output_);
}

std::string TmuxSession::Tmux(const std::vector<std::string>& arguments, int* status) const {
  std::vector<std::string> all{"-S", File("socket"), "-f", "/dev/null"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  auto [code, output] = RunTmux(all);
  if (status != nullptr) *status = code;
  return output;
}

void TmuxSession::Resize(TerminalSize size) const {
  Tmux({"resize-window", "-x", std::to_string(size.columns), "-y", std::to_string(size.rows)});
}

void TmuxSession::Keys(const std::string& keys) const {
  std::vector<std::string> arguments{"send-keys"};
  std::istringstream words(keys);
  for (std::string word; words >> word;) arguments.push_back(word);
  Tmux(arguments);
}

void TmuxSession::Text(const std::string& text) const { Tmux({"send-keys", "-l", text}); }

std::string TmuxSession::Screen() const { return Utf8ToCp437(Tmux({"capture-pane", "-p"})); }

std::vector<std::string> TmuxSession::Rows() const {
  std::vector<std::string> rows;
  std::istringstream screen(Screen());
  for (std::string row; std::getline(screen, row);) rows.push_back(row);
  return rows;
}

std::string TmuxSession::At(int column, int row, size_t length) const {
  std::vector<std::string> rows = Rows();
  if (row < 1 || row > static_cast<int>(rows.size())) return "";
  const std::string& line = rows[row - 1];
  if (column < 1 || column > static_cast<int>(line.size())) return "";
  return line.substr(column - 1, length);
}

std::pair<int, int> TmuxSession::Cursor() const {
  std::istringstream place(Tmux({"display-message", "-p", "#{cursor_x} #{cursor_y}"}));
  int x = -1, y = -1;
  place >> x >> y;
  return {x + 1, y + 1};
}

bool TmuxSession::WaitFor(const std::string& text) const {
  const Clock::time_point deadline = Clock::now() + kDeadline;
  for (;;) {
    // Whatever tmux has copied to the FIFO is on the screen already: it copies what it has drawn.
    if (Screen().find(text) != std::string::npos) return true;
    if (Clock::now() >= deadline) return false;
    pollfd watch{output_, POLLIN, 0};
    if (::poll(&watch, 1, MsUntil(deadline)) <= 0) continue;
    if (!Drain(output_) && (watch.revents & (POLLHUP | POLLERR)) != 0) {
      return Screen().find(text) != std::string::npos;  // the pane is gone: nothing more comes
    }
  }
}

std::optional<int> TmuxSession::WaitForExit() {
  if (!exit_code_) ReadExitCode(Clock::now() + kDeadline);
  // The pane's shell shows the code after all the program wrote, so once it stands there the
  // screen is complete (if the terminal is still there to show it).
  if (exit_code_) WaitFor("exit=" + std::to_string(*exit_code_) + "\n");
  return exit_code_;
}

void TmuxSession::ReadExitCode(std::chrono::steady_clock::time_point deadline) {
  std::string text;
  while (text.find('\n') == std::string::npos) {
    pollfd watch{status_, POLLIN, 0};
    if (::poll(&watch, 1, MsUntil(deadline)) <= 0) {
      if (Clock::now() >= deadline) return;
      continue;
    }
    char buffer[16];
    ssize_t got = ::read(status_, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<size_t>(got));
    } else if ((watch.revents & (POLLHUP | POLLERR)) != 0) {
      return;  // the pane's shell is gone without telling
    }
  }
  exit_code_ = std::atoi(text.c_str());
}

pid_t TmuxSession::ProgramPid() const { return std::atoi(ReadFile(File("pid")).c_str()); }

bool TmuxSession::ProgramRunning() const {
  std::ifstream stat("/proc/" + std::to_string(ProgramPid()) + "/stat");
  std::string pid_field, name, state;
  return static_cast<bool>(stat >> pid_field >> name >> state) && state != "Z";
}

void TmuxSession::KillPane() const { Tmux({"kill-pane"}); }

std::string TmuxSession::ModesBefore() const { return ReadFile(File("modes.before")); }
std::string TmuxSession::ModesAfter() const { return ReadFile(File("modes.after")); }

}  // namespace hord::testing
