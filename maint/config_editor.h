// Menu entry B: the configuration editor. The ten values of the configuration on one screen,
// edited in place in the configuration's lines; PgDn checks them (the driver letter, four of
// the named files, the three switches) and leaves when they pass, any other key that ends a
// field leaves at once. Nothing is written here: the configuration goes to its file when
// HordSM leaves its main menu.
//
// Showing the screen cuts the driver and the switches to their one-character fields, so the
// driver keeps only its first letter until the save expands it again. A file name longer than
// its 30-character field is shown cut but kept whole; an edit that would shorten it is put to
// the operator first.
#pragma once

#include "console/console.h"
#include "doorfiles/config_file.h"
#include "dos/dos_files.h"

namespace hord {

// Runs the check that PgDn makes; true when the values pass. On a fault its message is shown,
// the driver or switch at fault is reset, and `field` is set to the field to edit next.
bool CheckConfiguration(Console& console, ConfigFile& config, DosFiles& files, int16_t& field);

}  // namespace hord
