// A demo folder for a first look at HordSM: the door's configuration, a data bank of a few
// dozen varied accounts, a security table and a summary table, made with the programs' own
// file code so that every byte is as the door would have it.
#pragma once

#include <string>

#include "dos/dos_files.h"
#include "platform/host.h"

namespace hord {

// Makes the demo in `folder` (created when missing). Refused (Refusal) when the folder
// already holds any of the demo's files, so nothing of an earlier demo is overwritten, unless it
// also holds "DEMO.UNFINISHED": a make that stopped part way leaves that marker, and the files
// beside it are then made afresh. The marker goes once every file is on the disk. Today's
// date comes from the host's clock.
void MakeDemoFolder(Host& host, DosFiles& files, const std::string& folder);

}  // namespace hord
