#include "maint/main_menu.h"

#include "console/console.h"
#include "console/key_codes.h"
#include "dos/line_output.h"
#include "maint/screen_helpers.h"
#include "maint/screens.h"
#include "platform/files/open_checks.h"

namespace hord {

namespace {

void OpenScreen(Console& console, uint8_t choice, ConfigFile& config, DosFiles& files) {
  switch (choice) {
    case 'A':
      AccountEditor(console, config);
      break;
    case 'B':
      ConfigEditor(console, config, files);
      break;
    case 'C':
      ConversionMenu(console, config, files);
      break;
    case 'D':
      SecurityEditor(console, config);
      break;
    default:  // E
      SummaryEditor(console, config);
      break;
  }
}

}  // namespace

void MainMenu(Console& console, ConfigFile& config, DosFiles& files) {
  static constexpr const char* kEntries[] = {
      "(A) - Hoardhouse Account Maintenance.", "(B) - Hoardhouse System Configuration.",
      "(C) - Database Conversion Utility.",    "(D) - Edit/Create Security Table File.",
      "(E) - Edit/Create Hord Sumary Table.",  "(Q) - Quit, Return To DOS.",
  };
  for (;;) {
    console.last_key = kKeySpace;
    ClearWorkArea(console);
    ShowTitle(console, "The Hoardhouse System Manager Main Menu");
    console.SetTextColour(Colour::kLightCyan);
    int row = 7;
    for (const char* entry : kEntries) {
      console.GotoXY(22, row++);
      console.WriteStr(entry);
    }
    ShowPrompt(console, "Please Make A Selection (A,B,C,D,E, Q=Quit)");
    AskChoice(console, 35, 16, "Choice? ( )", "ABCDEQ", console.last_key);
    if (console.last_key == 'Q') return;
    try {
      OpenScreen(console, console.last_key, config, files);
    } catch (const UnsafeFile& refusal) {
      // Nothing was opened: say why and come back to the menu, the key-help row cleared as a
      // screen leaves it.
      console.GotoXY(1, 25);
      WriteSpaces(console, 79);
      ShowError(console, refusal.StatusText());
    }
  }
}

}  // namespace hord
