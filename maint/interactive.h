// HordSM's interactive mode: the screen frame, the main menu and its editors. When the menu is
// left, the configuration is written back. The full screen
// stands in for the host's sinks and clock while it is up.
#pragma once

#include "doorfiles/config_file.h"
#include "dos/dos_files.h"
#include "platform/files/busy_file_waits.h"
#include "platform/host.h"

namespace hord {

// The exit code of the interactive run. While the screen is up, an open of a file another
// program is replacing waits for it as long as the screens wait, saying so on the status line.
int RunInteractive(Host& host, ConfigFile& config, DosFiles& files, BusyFileWaits& busy);

}  // namespace hord
