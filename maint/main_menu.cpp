#include "maint/main_menu.h"

#include "console/console.h"
#include "console/key_codes.h"
#include "dos/line_output.h"
#include "maint/screen_helpers.h"
#include "maint/screens.h"

namespace hord {

void MainMenu(ConfigFile& config, DosFiles& files) {
  static constexpr const char* kEntries[] = {
      "(A) - Hoardhouse Account Maintenance.", "(B) - Hoardhouse System Configuration.",
      "(C) - Database Conversion Utility.",    "(D) - Edit/Create Security Table File.",
      "(E) - Edit/Create Hord Sumary Table.",  "(Q) - Quit, Return To DOS.",
  };
  for (;;) {
    LastKey = kKeySpace;
    ClearWorkArea();
    ShowTitle("The Hoardhouse System Manager Main Menu");
    SetTextColour(Colour::kLightCyan);
    int row = 7;
    for (const char* entry : kEntries) {
      GotoXY(22, row++);
      WriteStr(entry);
    }
    ShowPrompt("Please Make A Selection (A,B,C,D,E, Q=Quit)");
    AskChoice(35, 16, "Choice? ( )", "ABCDEQ", LastKey);
    switch (LastKey) {
      case 'A':
        AccountEditor(config);
        break;
      case 'B':
        ConfigEditor(config, files);
        break;
      case 'C':
        ConversionMenu(config, files);
        break;
      case 'D':
        SecurityEditor(config);
        break;
      case 'E':
        SummaryEditor(config);
        break;
      default:  // Q
        return;
    }
  }
}

}  // namespace hord
