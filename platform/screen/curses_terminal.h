// The real terminal, through ncursesw: the full screen on the terminal the program runs in.
//
// Only changed cells are drawn, when the screen asks (before each key read and each wait).
// The terminal runs raw, so every key, Ctrl+C included, reaches the program; Esc waits for the
// rest of an escape sequence (250 ms, or ESCDELAY), long enough for an arrow key over a slow
// link, and Esc followed at once by a letter is Alt with that letter. A screen larger than 80x25
// shows the program at its top left; one of 24 rows shows it without its first row (the title
// box's top border), everything else in place; one that is made smaller than 80x24 while the
// program runs shows a notice instead, drops keys until it is large enough again, and then is
// drawn afresh. Leaving (destruction, a signal, a lost terminal) gives the terminal back as it
// was.
//
// Under --cp437 the screen leaves as code page 437 bytes and keys are read as such bytes (the
// character type is then "C", see Startup); under NO_COLOR no colour is sent, the intensity
// showing as bold and backgrounds as reverse video.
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
  // terminal type is unknown, or it is smaller than 80x24.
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
