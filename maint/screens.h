// The five screens of the main menu. Each opens the file it works on, draws itself in the work
// area and on rows 2 and 23, and returns to the menu when it is left.
#pragma once

#include "console/console.h"
#include "doorfiles/config_file.h"
#include "dos/dos_files.h"

namespace hord {

void AccountEditor(Console& console, ConfigFile& config);                    // A
void ConfigEditor(Console& console, ConfigFile& config, DosFiles& files);    // B
void ConversionMenu(Console& console, ConfigFile& config, DosFiles& files);  // C
void SecurityEditor(Console& console, ConfigFile& config);                   // D
void SummaryEditor(Console& console, ConfigFile& config);                    // E

}  // namespace hord
