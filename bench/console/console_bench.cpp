// What the full screen costs on a real terminal (a pseudo-terminal here): the processor while
// the program waits for a key or pauses, and the bytes one typed character sends.
//
// Each case runs the program (or one screen helper) in a child process on the pseudo-terminal,
// waits until its screen is drawn, then measures. Targets: under 1 % of one processor while
// waiting, under 64 bytes per typed character.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/field_editor.h"
#include "maint/frame.h"
#include "maint/screen_helpers.h"
#include "platform/screen/curses_terminal.h"
#include "platform/system_host.h"

namespace hord {
namespace {

using Clock = std::chrono::steady_clock;

class ChildOnPty {
 public:
  explicit ChildOnPty(const std::function<void()>& body) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    int slave = -1;
    if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      ::ioctl(slave, TIOCSCTTY, 0);
      ::dup2(slave, STDIN_FILENO);
      ::dup2(slave, STDOUT_FILENO);
      ::close(master_);
      ::close(slave);
      body();
      ::_exit(0);
    }
    ::close(slave);
  }
  ~ChildOnPty() {
    ::kill(pid_, SIGTERM);
    Drain(std::chrono::milliseconds(0));
    ::waitpid(pid_, nullptr, 0);
    ::close(master_);
  }

  // Reads what the child sends until it has been quiet for `quiet`; the bytes read.
  size_t Drain(std::chrono::milliseconds quiet) {
    size_t total = 0;
    char buffer[8192];
    pollfd watch{master_, POLLIN, 0};
    while (::poll(&watch, 1, static_cast<int>(quiet.count())) > 0) {
      ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      total += static_cast<size_t>(got);
    }
    return total;
  }
  void Send(char c) { (void)!::write(master_, &c, 1); }

  // Processor time the child has used, in seconds.
  double CpuSeconds() const {
    std::ifstream schedstat("/proc/" + std::to_string(pid_) + "/schedstat");
    double ns = 0;
    schedstat >> ns;
    return ns / 1e9;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
};

// Runs `body` on the full screen of the child's terminal.
void OnFullScreen(const std::function<void(Console&)>& body) {
  StartupSettings settings;
  settings.terminal_type = "xterm-256color";
  std::setlocale(LC_CTYPE, "C.UTF-8");
  SystemHost system(settings);
  auto terminal = CursesTerminal::Start(STDIN_FILENO, STDOUT_FILENO, settings);
  Console console(system.host(), *terminal);
  console.SetTextBackground(Colour::kBlack);
  console.SetTextColour(Colour::kWhite);
  DrawFrame(console);
  body(console);
}

// Measures the child's share of one processor over two seconds of waiting.
void MeasureIdle(benchmark::State& state, const std::function<void()>& body) {
  for (auto _ : state) {
    ChildOnPty child(body);
    child.Drain(std::chrono::milliseconds(300));  // the screen is drawn, the wait begins
    double cpu_before = child.CpuSeconds();
    Clock::time_point start = Clock::now();
    child.Drain(std::chrono::milliseconds(2000));
    double cpu = child.CpuSeconds() - cpu_before;
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(wall);
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
  }
}

void BM_IdleMainMenu(benchmark::State& state) {
  char folder[] = "/tmp/hord_bench_XXXXXX";
  if (::mkdtemp(folder) == nullptr) std::abort();
  MeasureIdle(state, [&] {
    if (::chdir(folder) != 0) ::_exit(1);
    ::execl(HORDSM_PROGRAM, "HordSM", "HORD.CFG", static_cast<char*>(nullptr));
    ::_exit(127);
  });
  std::system((std::string("rm -rf ") + folder).c_str());
}
BENCHMARK(BM_IdleMainMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_IdlePrompt(benchmark::State& state) {
  MeasureIdle(state, [] {
    OnFullScreen([](Console& console) { AskYesNo(console, {2, 23, "Save Change's (y/n)? ( )"}); });
  });
}
BENCHMARK(BM_IdlePrompt)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_IdleErrorPause(benchmark::State& state) {
  MeasureIdle(state, [] {
    OnFullScreen([](Console& console) {
      for (;;) ShowError(console, "Can't find (HORD.DAT)");
    });
  });
}
BENCHMARK(BM_IdleErrorPause)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BytesPerTypedCharacter(benchmark::State& state) {
  constexpr int kKeys = 20;
  for (auto _ : state) {
    ChildOnPty child([] {
      OnFullScreen([](Console& console) {
        std::string name;
        for (;;) EditText(console, FieldMode::kEdit, {10, 8, "Users Name . . ", 30}, name);
      });
    });
    child.Drain(std::chrono::milliseconds(300));
    size_t total = 0;
    size_t most = 0;
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kKeys; ++i) {
      child.Send(static_cast<char>('a' + i));
      size_t bytes = child.Drain(std::chrono::milliseconds(50));
      total += bytes;
      most = std::max(most, bytes);
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    state.counters["bytes_per_key"] = static_cast<double>(total) / kKeys;
    state.counters["most_bytes_one_key"] = static_cast<double>(most);
  }
}
BENCHMARK(BM_BytesPerTypedCharacter)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hord

BENCHMARK_MAIN();
