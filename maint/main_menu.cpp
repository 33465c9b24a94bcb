#include "maint/main_menu.h"

#include "console/console.h"
#include "dos/line_output.h"
#include "maint/menu.h"
#include "maint/screen_helpers.h"
#include "maint/screens.h"
#include "platform/files/open_checks.h"
#include "platform/refusal.h"

namespace hord {

namespace {

constexpr MenuEntry kEntries[] = {
    {'A', "(A) - Hoardhouse Account Maintenance.",
     [](Console& console, ConfigFile& config, DosFiles&) { AccountEditor(console, config); }},
    {'B', "(B) - Hoardhouse System Configuration.", ConfigEditor},
    {'C', "(C) - Database Conversion Utility.", ConversionMenu},
    {'D', "(D) - Edit/Create Security Table File.",
     [](Console& console, ConfigFile& config, DosFiles&) { SecurityEditor(console, config); }},
    {'E', "(E) - Edit/Create Hord Sumary Table.",
     [](Console& console, ConfigFile& config, DosFiles&) { SummaryEditor(console, config); }},
    {'Q', "(Q) - Quit, Return To DOS.", nullptr},
};

constexpr Menu kMainMenu = {
    .title = "The Hoardhouse System Manager Main Menu",
    .entries = kEntries,
    .column = 22,
    .prompt = "Please Make A Selection (A,B,C,D,E, Q=Quit)",
    .choice_column = 35,
    .choice_row = 16,
};

// On Q the configuration is saved while the screen is still up. A file another program keeps
// busy or has changed is not written: the status line says so and the menu stays; a second Q
// leaves without the save.
bool SavedOrGivenUp(Console& console, ConfigFile& config, bool& warned) {
  if (warned) return true;
  const DoorFileOutcome saved = config.Save(kScreenWaitMs);
  if (saved == DoorFileOutcome::kDone) return true;
  warned = true;
  ShowError(console, saved == DoorFileOutcome::kBusy
                         ? "Configuration Busy In Another Program, Not Saved! Q Again Quits."
                         : "Configuration Changed By Another Program, Not Saved! Q Again Quits.");
  return false;
}

constexpr char kFileBusy[] = "Another Program Is Using The File, Try Again!";

}  // namespace

bool MainMenu(Console& console, ConfigFile& config, DosFiles& files) {
  bool warned = false;
  for (;;) {
    const MenuEntry& chosen = AskMenu(console, kMainMenu);
    if (chosen.open == nullptr) {
      if (SavedOrGivenUp(console, config, warned)) return !warned;
      continue;
    }
    // Said on the status line, back at the menu with the key-help row cleared as a screen
    // leaves it.
    auto back_to_menu = [&](std::string_view why) {
      console.GotoXY(1, 25);
      WriteSpaces(console, 79);
      ShowError(console, why);
    };
    try {
      chosen.open(console, config, files);
    } catch (const UnsafeFile& refusal) {
      back_to_menu(refusal.StatusText());  // nothing was opened
    } catch (const FileInUse& busy) {
      // A file another program kept to itself past the screen's wait, met where the screen
      // could not say it itself (a read): nothing was written.
      back_to_menu(busy.status_text().empty() ? kFileBusy : busy.status_text());
    }
  }
}

}  // namespace hord
