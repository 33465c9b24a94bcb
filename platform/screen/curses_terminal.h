// The real terminal, through ncursesw: the full screen on the terminal the program runs in.
//
// Only changed cells are drawn, when the screen asks (before each key read and each wait).
// The terminal runs raw, so every key, Ctrl+C included, reaches the program; Esc waits a short
// moment for the rest of an escape sequence, and Esc followed at once by a letter is Alt with
// that letter. A screen larger than 80x25 shows the program at its top left; one that is made
// smaller while the program runs shows a notice instead, drops keys until it is 80x25 again,
// and then is drawn afresh. Leaving (destruction, a signal, a lost terminal) gives the terminal
// back as it was.
#pragma once

#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/screen/terminal.h"
#include "platform/startup.h"

namespace hord {

// The full screen cannot start; what() says why, as the end of a sentence for the operator.
class TerminalUnavailable : public std::runtime_error {
 public:
  explicit TerminalUnavailable(const std::string& why, bool too_small = false)
      : std::runtime_error(why), too_small_(too_small) {}
  // A terminal that is too small: the operator can mend that by resizing it.
  bool too_small() const { return too_small_; }

 private:
  bool too_small_;
};

class CursesTerminal : public Terminal {
 public:
  // Takes over the terminal on `in_fd` and `out_fd`, of the type, character set, colour and Esc
  // delay that `settings` give. Throws TerminalUnavailable when either is not a terminal, the
  // terminal type is unknown, or it is smaller than 80x25.
  static std::unique_ptr<CursesTerminal> Start(int in_fd, int out_fd,
                                               const StartupSettings& settings);
  ~CursesTerminal() override;

  void Show(const ScreenBuffer& screen) override;
  KeyStroke ReadKey() override;
  bool KeyPressed() override;
  void WaitForKey() override;
  void Bell() override;

 private:
  class Impl;
  explicit CursesTerminal(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace hord
