// Gives the terminal back on every way out of the full screen that skips the normal path:
// SIGINT, SIGTERM and SIGHUP from outside (the terminal is in raw mode, so Ctrl+C is a key,
// not a signal), std::terminate, and exit() while the screen is up.
//
// The restoring is async-signal-safe: the terminal modes saved before the full screen came up
// go back with tcsetattr, and the bytes that leave the full screen (prepared in advance) are
// written with write(). On a signal the program then ends at once by that signal, saving
// nothing, as the old break did.
#pragma once

#include <termios.h>

#include <string>

namespace hord {

class TerminalGuard {
 public:
  // `saved` holds the modes of `in_fd` as they were before the full screen; `leave_bytes` is
  // what to write to `out_fd` to leave the full screen (attributes off, cursor shown, normal
  // screen).
  TerminalGuard(int in_fd, const termios& saved, int out_fd, std::string leave_bytes);
  // Puts the previous signal handlers back; the terminal itself is restored by its owner.
  ~TerminalGuard();
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;
};

// Restores the guarded terminal now, once; nothing when no guard is in place.
void RestoreGuardedTerminal();

// Restores the terminal and ends the program as a hang-up would: for a terminal that is gone.
[[noreturn]] void EndForLostTerminal();

}  // namespace hord
