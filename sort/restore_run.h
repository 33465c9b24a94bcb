// HordSort's /RESTORE:NAME: one purged account put back into the data bank, and nothing else.
//
// The account is found by its stored name as bank/name_match.h finds a typed one (an exact
// name decides; a name in other letters must find one stored name alone), or as "#N", record
// N of the source as HordList numbers it ("##" starts a name that begins with "#"). Its latest
// copy is taken from the purge record (HORD.PRG), or from the bank-format file that /FROM names
// (the backup, say), and appended to the data bank whole, byte for byte, at its real end under
// the record lock the door and the account editor respect, for the door may be appending too.
// Refused, with nothing changed, when the name is in the data bank already, when the source
// holds no such account or several that the name finds, and when the data bank cannot take
// another record. /TEST tells which record it would become and writes nothing.
#pragma once

#include "platform/host.h"
#include "sort/door_wait.h"
#include "sort/sort_files.h"
#include "sort/sort_switches.h"

namespace hord {

// Other switches than /FROM and /TEST beside /RESTORE, and /FROM without it, are refused
// (`Refusal`): a restore does nothing else, and a /FROM alone would be passed over.
void RequireRestoreAlone(const SortSettings& settings);

// The restore; raises `Refusal` for each reason it refuses, the run-time error when a file
// fails. While another program holds the record after the bank's end locked (a door adding a
// caller), it waits on `wait`, which says so and ends the run when /WAIT is up.
void RestoreAccount(Host& host, const SortFiles& files, const SortSettings& settings,
                    DoorWait& wait);

}  // namespace hord
