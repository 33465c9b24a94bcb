// HordSM's main menu: draws itself in the work area, opens the screen chosen with A to E and
// comes back after it; on Q saves the configuration and returns. A configuration another
// program keeps busy or has changed is not written: the menu says so and stays, and a second Q
// returns without the save.
#pragma once

#include "console/console.h"
#include "doorfiles/config_file.h"
#include "dos/dos_files.h"

namespace hord {

// True when the configuration was saved.
bool MainMenu(Console& console, ConfigFile& config, DosFiles& files);

}  // namespace hord
