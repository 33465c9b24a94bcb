#include "tests/docs/demo_screens.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>

#include "console/console.h"
#include "doorfiles/config_file.h"
#include "maint/demo/demo_folder.h"
#include "maint/frame.h"
#include "maint/main_menu.h"
#include "platform/clock.h"
#include "platform/screen/screen.h"
#include "platform/screen/scripted_terminal.h"
#include "platform/system_host.h"

namespace hord::testing {
namespace {

// A fresh demo folder as the current folder, as run-demo starts HordSM; gone afterwards.
class DemoFolder {
 public:
  explicit DemoFolder(DosFiles& files) {
    char here[PATH_MAX];
    std::string folder = (std::filesystem::temp_directory_path() / "hord-pictures-XXXXXX").string();
    if (::getcwd(here, sizeof here) == nullptr || ::mkdtemp(folder.data()) == nullptr) {
      throw std::runtime_error("no scratch folder for the demo");
    }
    previous_ = here;
    path_ = folder;
    MakeDemoFolder(files, path_);
    if (::chdir(path_.c_str()) != 0) throw std::runtime_error("cannot enter " + path_);
  }
  ~DemoFolder() {
    (void)!::chdir(previous_.c_str());
    std::filesystem::remove_all(path_);
  }

 private:
  std::string previous_;
  std::string path_;
};

// The screen as it waits for the key after `keys`, pressed from the main menu on.
ScreenBuffer ScreenAfter(std::initializer_list<KeyStroke> keys) {
  FakeClock clock(LocalTime{2024, 6, 15, 10, 30, 0, 0});
  ScopedClockOverride use_clock(clock);
  SystemHost system;
  DosFiles files(system.host());
  DemoFolder demo(files);
  ScriptedTerminal terminal;
  for (KeyStroke key : keys) terminal.Push(key);
  Screen screen(terminal);
  ScopedScreen up(screen);
  ConfigFile config(files, FileName::FromHost("HORD.CFG"));
  SetTextBackground(Colour::kBlack);
  SetTextColour(Colour::kWhite);
  DrawFrame();
  try {
    MainMenu(config, files);
  } catch (const ScriptExhausted&) {
    return screen.buffer();
  }
  throw std::logic_error("the menu was left before the picture was taken");
}

}  // namespace

std::vector<DemoScreen> DemoScreens() {
  // The first record of the data bank is the empty one; the second is a caller's account.
  return {{"main-menu.svg", ScreenAfter({})},
          {"account-editor.svg", ScreenAfter({CharacterKey('A'), ExtendedKey(scan::kPgDn)})}};
}

}  // namespace hord::testing
