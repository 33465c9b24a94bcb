#include "maint/main_menu.h"

#include "console/console.h"
#include "console/key_codes.h"
#include "dos/line_output.h"
#include "maint/screen_helpers.h"
#include "maint/screens.h"

namespace hord {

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
    switch (console.last_key) {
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
      case 'E':
        SummaryEditor(console, config);
        break;
      default:  // Q
        return;
    }
  }
}

}  // namespace hord
