#include "platform/screen/terminal_guard.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/files/standard_streams.h"

namespace hord {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// Fixed storage, so the signal handler touches nothing that may be changing under it.
struct Guarded {
  int in_fd = -1;
  int out_fd = -1;
  termios saved{};
  char leave[512] = {};
  size_t leave_length = 0;
};
Guarded guarded;
std::atomic<bool> armed{false};
struct sigaction previous_actions[kSignalCount];
std::terminate_handler previous_terminate = nullptr;
bool exit_hook_registered = false;

void OnBreakSignal(int signal_number) {
  RestoreGuardedTerminal();
  // End by the same signal, so whoever started the program sees how it ended.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void OnTerminate() {
  RestoreGuardedTerminal();
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

}  // namespace

TerminalGuard::TerminalGuard(int in_fd, const termios& saved, int out_fd, std::string leave_bytes) {
  guarded.in_fd = in_fd;
  guarded.out_fd = out_fd;
  guarded.saved = saved;
  guarded.leave_length = std::min(leave_bytes.size(), sizeof guarded.leave);
  std::memcpy(guarded.leave, leave_bytes.data(), guarded.leave_length);
  armed = true;

  struct sigaction action {};
  action.sa_handler = OnBreakSignal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kSignals) sigaddset(&action.sa_mask, signal_number);
  for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &action, &previous_actions[i]);
  previous_terminate = std::set_terminate(OnTerminate);
  if (!exit_hook_registered) {
    std::atexit(RestoreGuardedTerminal);
    exit_hook_registered = true;
  }
}

TerminalGuard::~TerminalGuard() {
  armed = false;
  for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &previous_actions[i], nullptr);
  std::set_terminate(previous_terminate);
}

void RestoreGuardedTerminal() {
  if (!armed.exchange(false)) return;
  // A terminal that is gone takes nothing more; the settings are put back all the same.
  (void)WriteAll(guarded.out_fd, guarded.leave, guarded.leave_length);
  ::tcsetattr(guarded.in_fd, TCSANOW, &guarded.saved);
}

void EndForLostTerminal() {
  RestoreGuardedTerminal();
  ::signal(SIGHUP, SIG_DFL);
  ::raise(SIGHUP);
  ::_exit(128 + SIGHUP);
}

}  // namespace hord
