#include "maint/interactive.h"

#include <unistd.h>

#include <memory>

#include "console/console.h"
#include "dos/door_file.h"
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
enum class ScreenRun { kNoTerminal, kSaved, kNotSaved };

// The busy-file wait of the screens, for as long as the screen is up: the sysop waits in front
// of it, and the status line says why.
class ScreenBusyWait {
 public:
  // `clock` is the host's own, given back when the screen goes.
  ScreenBusyWait(BusyFileWaits& busy, Console& console, Clock& clock)
      : busy_(busy), clock_(clock), limit_ms_(busy.limit_ms()) {
    busy_.SetClock(console.host().clock());  // the screen's: it shows the screen before a sleep
    busy_.SetWait(kScreenWaitMs, [&console](const std::string& line) {
      ShowPrompt(console, line.substr(0, kStatusLineWidth));
      console.Show();
    });
  }
  ~ScreenBusyWait() {
    busy_.SetClock(clock_);
    busy_.SetWait(limit_ms_, {});
  }
  ScreenBusyWait(const ScreenBusyWait&) = delete;
  ScreenBusyWait& operator=(const ScreenBusyWait&) = delete;

 private:
  static constexpr size_t kStatusLineWidth = 78;
  BusyFileWaits& busy_;
  Clock& clock_;
  int32_t limit_ms_;
};

ScreenRun RunOnTerminal(Host& host, ConfigFile& config, DosFiles& files, BusyFileWaits& busy) {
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
    return ScreenRun::kNoTerminal;
  }
  Clock& clock = host.clock();
  Console console(host, *terminal);
  ScreenBusyWait busy_wait(busy, console, clock);
  StatusLineSink status_line(console);
  ChangeLog::ScopedComplaints complaints(host.change_log(), status_line);
  console.SetTextBackground(Colour::kBlack);
  console.SetTextColour(Colour::kWhite);
  DrawFrame(console);
  // The configuration is saved on the way out of the menu, while a busy file can still be said
  // on the status line.
  return MainMenu(console, config, files) ? ScreenRun::kSaved : ScreenRun::kNotSaved;
}

}  // namespace

int RunInteractive(Host& host, ConfigFile& config, DosFiles& files, BusyFileWaits& busy) {
  const ScreenRun run = RunOnTerminal(host, config, files, busy);
  if (run == ScreenRun::kNoTerminal) return kRefusalExitCode;
  // The screen is given back first, so that the closing lines stay in the terminal after the
  // program.
  for (const char* line : {"", "", kBannerLine, kNoticeLine, ""}) WriteLine(host.out(), line);
  if (run == ScreenRun::kNotSaved) {
    WriteNamed(host.err(), "The configuration ", config.name().DisplayText(),
               " was not saved: another program kept it busy or changed it. It was left as it "
               "was.\r\n");
    return kRefusalExitCode;
  }
  return 0;
}

}  // namespace hord
