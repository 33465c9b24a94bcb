// HordSort's sort of the data bank beside the door, attempt by attempt: every record read,
// purged or keyed; the keys sorted and the surviving records copied in key order into the work
// file; the count lines; and the work file swapped in for the data bank, the old bank kept as
// the backup and the purged accounts added to the purge record. /TEST does all of it but
// create, change or erase a file; /LIST adds a line per purged account. The command line that
// leads here is sort_command.h's.
#pragma once

#include "bank/keep_list.h"
#include "platform/host.h"
#include "sort/bank_hold.h"
#include "sort/door_wait.h"
#include "sort/sort_files.h"
#include "sort/sort_switches.h"

namespace hord {

inline constexpr int kSortFailedExitCode = 1;

// The settings lines, once for the run.
void SaySettings(TextSink& out, const SortSettings& settings);

// Sorts until the sorted bank takes the bank's place: the door's locks taken around each
// read and sort, let go whenever the door is in the way; a sort again when the door changed the
// bank meanwhile. The exit code: 0, or `kSortFailedExitCode` when the sort failed for lack of
// memory or room.
int SortBesideTheDoor(Host& host, const SortFiles& files, const SortSettings& settings,
                      const KeepList& keep, BankHold& hold, DoorWait& wait);

}  // namespace hord
