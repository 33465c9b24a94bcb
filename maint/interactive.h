// HordSM's interactive mode: the screen frame, the main menu and its editors. When the menu is
// left, the configuration is written back.
#pragma once

#include "doorfiles/config_file.h"
#include "dos/dos_files.h"

namespace hord {

// The exit code of the interactive run.
int RunInteractive(ConfigFile& config, DosFiles& files);

}  // namespace hord
