// The menus of HordSM as data: each entry is a key, the line that offers it and the screen it
// opens. A menu draws its lines in the work area, asks for one of its keys and answers the
// entry chosen; the entry without a screen leaves the menu.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "console/console.h"
#include "doorfiles/config_file.h"
#include "dos/dos_files.h"

namespace hord {

using ScreenAction = void (*)(Console& console, ConfigFile& config, DosFiles& files);

struct MenuEntry {
  uint8_t key;
  std::string_view text;
  ScreenAction open;  // null: leaves the menu
};

struct Menu {
  std::string_view title;
  std::span<const MenuEntry> entries;
  int16_t column;           // of the entries' lines, the first on row 7
  std::string_view prompt;  // on the status line
  int16_t choice_column;    // of "Choice? ( )"
  int16_t choice_row;
};

// Clears the work area, draws the title and the entries, and waits for the key of an entry.
const MenuEntry& AskMenu(Console& console, const Menu& menu);

}  // namespace hord
