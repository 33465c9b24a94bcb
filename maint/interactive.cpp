#include "maint/interactive.h"

#include <unistd.h>

#include <memory>

#include "console/console.h"
#include "dos/line_output.h"
#include "maint/banner.h"
#include "maint/frame.h"
#include "maint/main_menu.h"
#include "platform/refusal.h"
#include "platform/screen/curses_terminal.h"
#include "platform/screen/screen.h"

namespace hord {
namespace {

// The frame and the menu on the real terminal, given back however they are left.
// False when the terminal cannot carry the screen; the reason is then written.
bool RunOnTerminal(ConfigFile& config, DosFiles& files) {
  std::unique_ptr<CursesTerminal> terminal;
  try {
    terminal = CursesTerminal::Start(STDIN_FILENO, STDOUT_FILENO);
  } catch (const TerminalUnavailable& why) {
    WriteLine(std::string("HordSM cannot start its screen: ") + why.what() + ".");
    WriteLine("It needs a terminal of 80 columns by 25 rows or more;");
    WriteLine("the batch run (HordSM Config.File /SUMARY) needs none.");
    return false;
  }
  Screen screen(*terminal);
  ScopedScreen up(screen);
  SetTextBackground(Colour::kBlack);
  SetTextColour(Colour::kWhite);
  DrawFrame();
  MainMenu(config, files);
  return true;
}

}  // namespace

int RunInteractive(ConfigFile& config, DosFiles& files) {
  InitConsole();
  if (!RunOnTerminal(config, files)) return kRefusalExitCode;
  // The screen is given back first, so that the closing lines (and any error of the save) stay
  // in the terminal after the program.
  config.Save();
  for (const char* line : {"", "", kBannerLine, kNoticeLine, ""}) WriteLine(line);
  return 0;
}

}  // namespace hord
