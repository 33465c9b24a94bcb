// Drives the built HordSM in a detached tmux session, as an operator at a terminal would, and
// checks the bytes it leaves in the data bank.
//
// The test never waits for a length of time: tmux copies everything the program writes to a
// FIFO, and the test blocks on that FIFO until the screen shows what it waits for (with a
// generous deadline, so that a broken program fails the test instead of hanging it).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bank/account_record.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using ::hord::testing::ReadBytes;
using ::hord::testing::TempDir;

constexpr auto kDeadline = std::chrono::seconds(20);

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Standard output of a shell command.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    ::pclose(pipe);
  }
  return out;
}

// A tmux server of the test's own, on a socket in the test's folder, running one program.
class TmuxSession {
 public:
  TmuxSession(const std::string& folder, const std::string& command)
      : tmux_("env -u TMUX tmux -S " + Quoted(folder + "/tmux.sock") + " ") {
    const std::string fifo = folder + "/screen.fifo";
    ::mkfifo(fifo.c_str(), 0600);
    output_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    Run("new-session -d -x 80 -y 25 -c " + Quoted(folder) + " " + Quoted(command));
    Run("pipe-pane -o " + Quoted("cat >> " + Quoted(fifo)));
  }
  ~TmuxSession() {
    Run("kill-server");
    if (output_ >= 0) ::close(output_);
  }

  void Send(const std::string& keys) { Run("send-keys " + keys); }
  std::string Screen() { return Output(tmux_ + "capture-pane -p 2>/dev/null"); }

  // Blocks until the screen shows `text`; false at the deadline.
  bool WaitFor(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (Screen().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      WaitForOutput();
    }
    return true;
  }

 private:
  void Run(const std::string& arguments) {
    int status = std::system((tmux_ + arguments + " >/dev/null 2>&1").c_str());
    (void)status;
  }
  // Until the program has written more, or a little while when the pipe is not yet connected.
  void WaitForOutput() {
    pollfd watch{output_, POLLIN, 0};
    if (::poll(&watch, 1, 250) > 0 && (watch.revents & POLLIN) != 0) {
      char buffer[4096];
      while (::read(output_, buffer, sizeof buffer) > 0) {
      }
    }
  }

  std::string tmux_;
  int output_ = -1;
};

bool TmuxInstalled() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TEST(HordSMTmuxTest, AddAnAccountTypeAPasswordAndABalanceAndSaveIt) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  const std::string status_fifo = dir.File("status.fifo");
  ASSERT_EQ(::mkfifo(status_fifo.c_str(), 0600), 0);
  const int status = ::open(status_fifo.c_str(), O_RDONLY | O_NONBLOCK);
  {
    TmuxSession tmux(dir.path(),
                     Quoted(HORDSM_PATH) + " HORD.CFG; echo $? > " + Quoted(status_fifo));
    ASSERT_TRUE(tmux.WaitFor("Choice? ( )")) << tmux.Screen();
    tmux.Send("a");
    ASSERT_TRUE(tmux.WaitFor("Record #1/1")) << tmux.Screen();
    tmux.Send("F2");
    ASSERT_TRUE(tmux.WaitFor("Enter Users Name")) << tmux.Screen();
    tmux.Send("joe Enter");
    ASSERT_TRUE(tmux.WaitFor("(JOE) Not Found, Add It (y/n)? ( )")) << tmux.Screen();
    tmux.Send("y");
    ASSERT_TRUE(tmux.WaitFor("Record #2/2")) << tmux.Screen();
    // Down twice to the password, twice more to the time balance.
    tmux.Send("Down Down secret Down Down 250");
    ASSERT_TRUE(tmux.WaitFor("Time Balance 250")) << tmux.Screen();
    tmux.Send("Escape");
    ASSERT_TRUE(tmux.WaitFor("Save Change's (y/n)? ( )")) << tmux.Screen();
    tmux.Send("y");
    ASSERT_TRUE(tmux.WaitFor("Choice? ( )")) << tmux.Screen();
    tmux.Send("q");
    // The exit code, once the program has ended; only then may the session go, or its end
    // would hang up on a program still saving.
    pollfd watch{status, POLLIN, 0};
    ASSERT_GT(::poll(&watch, 1, static_cast<int>(kDeadline.count() * 1000)), 0) << tmux.Screen();
  }
  char code[8] = {};
  ASSERT_GT(::read(status, code, sizeof code - 1), 0);
  ::close(status);
  EXPECT_EQ(std::string(code), "0\n");

  AccountRecord joe = AccountRecord::Empty();
  joe.SetName("JOE");
  joe.SetPassword("SECRET");
  joe.SetTimeBalance(250);
  const AccountRecord empty = AccountRecord::Empty();
  std::vector<uint8_t> expected(empty.bytes().begin(), empty.bytes().end());
  expected.insert(expected.end(), joe.bytes().begin(), joe.bytes().end());
  EXPECT_EQ(ReadBytes(dir.File("HORD.DAT")), expected);
}

}  // namespace
}  // namespace hord
