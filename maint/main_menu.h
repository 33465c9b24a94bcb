// HordSM's main menu: draws itself in the work area, opens the screen chosen with A to E and
// comes back after it; returns when Q is chosen.
#pragma once

#include "console/console.h"
#include "doorfiles/config_file.h"
#include "dos/dos_files.h"

namespace hord {

void MainMenu(Console& console, ConfigFile& config, DosFiles& files);

}  // namespace hord
