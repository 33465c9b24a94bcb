#include "tests/docs/demo_screens.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>

#include "console/console.h"
#include "doorfiles/config_file.h"
#include "dos/dos_files.h"
#include "maint/demo/demo_folder.h"
#include "maint/frame.h"
#include "maint/main_menu.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/test_host.h"

namespace hord::testing {
namespace {

// A fresh demo folder as the current folder, as run-demo starts HordSM; gone afterwards.
class DemoFolder {
 public:
  DemoFolder(Host& host, DosFiles& files) {
    char here[PATH_MAX];
    std::string folder = (std::filesystem::temp_directory_path() / "hord-pictures-XXXXXX").string();
    if (::getcwd(here, sizeof here) == nullptr || ::mkdtemp(folder.data()) == nullptr) {
      throw std::runtime_error("no scratch folder for the demo");
    }
    previous_ = here;
    path_ = folder;
    MakeDemoFolder(host, files, path_);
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
  TestHost test_host(LocalTime{2024, 6, 15, 10, 30, 0, 0});
  DosFiles files(test_host.host);
  DemoFolder demo(test_host.host, files);
  ScriptedTerminal terminal;
  for (KeyStroke key : keys) terminal.Push(key);
  Console console(test_host.host, terminal);
  ConfigFile config(files, FileName::FromHost("HORD.CFG"));
  console.SetTextBackground(Colour::kBlack);
  console.SetTextColour(Colour::kWhite);
  DrawFrame(console);
  try {
    MainMenu(console, config, files);
  } catch (const ScriptExhausted&) {
    return console.buffer();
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
