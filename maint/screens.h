// The five screens of the main menu. Each opens the file it works on, draws itself in the work
// area and on rows 2 and 23, and returns to the menu when it is left.
#pragma once

#include "doorfiles/config_file.h"
#include "dos/dos_files.h"

namespace hord {

void AccountEditor(ConfigFile& config);                    // A
void ConfigEditor(ConfigFile& config, DosFiles& files);    // B
void ConversionMenu(ConfigFile& config, DosFiles& files);  // C
void SecurityEditor(ConfigFile& config);                   // D
void SummaryEditor(ConfigFile& config);                    // E

}  // namespace hord
