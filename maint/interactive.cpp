#include "maint/interactive.h"

#include <unistd.h>

#include <memory>

#include "console/console.h"
#include "dos/line_output.h"
#include "maint/banner.h"
#include "maint/frame.h"
#include "maint/main_menu.h"
#include "maint/screen_helpers.h"
#include "platform/refusal.h"
#include "platform/screen/curses_terminal.h"

namespace hord {
namespace {

// The frame and the menu on the real terminal, given back however they are left.
// False when the terminal cannot carry the screen; the reason is then written.
bool RunOnTerminal(Host& host, ConfigFile& config, DosFiles& files) {
  std::unique_ptr<CursesTerminal> terminal;
  try {
    terminal = CursesTerminal::Start(STDIN_FILENO, STDOUT_FILENO, host.settings());
  } catch (const TerminalUnavailable& why) {
    WriteLine(host.err(), std::string("HordSM cannot start its screen: ") + why.what() + ".");
    WriteLine(host.err(), "It needs a terminal of 80 columns by 24 rows or more;");
    if (why.too_small()) {
      WriteLine(host.err(),
                "enlarge the window, or run resize -s 25 80 (in tmux: tmux resize-window -y 25);");
    }
    WriteLine(host.err(), "the batch run (HordSM Config.File /SUMARY) needs none.");
    return false;
  }
  Console console(host, *terminal);
  StatusLineSink status_line(console);
  ChangeLog::ScopedComplaints complaints(host.change_log(), status_line);
  console.SetTextBackground(Colour::kBlack);
  console.SetTextColour(Colour::kWhite);
  DrawFrame(console);
  MainMenu(console, config, files);
  return true;
}

}  // namespace

int RunInteractive(Host& host, ConfigFile& config, DosFiles& files) {
  if (!RunOnTerminal(host, config, files)) return kRefusalExitCode;
  // The screen is given back first, so that the closing lines (and any error of the save) stay
  // in the terminal after the program.
  config.Save();
  for (const char* line : {"", "", kBannerLine, kNoticeLine, ""}) WriteLine(host.out(), line);
  return 0;
}

}  // namespace hord
