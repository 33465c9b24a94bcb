// The conversion of a security table of an older layout (2.2, or the old one without a marker)
// to layout 2.2A, made when the table is opened.
//
// The new table is built in a work file (extension "T$$") with the old one's permissions,
// owner and group, and swapped in (file_swap.h) while no other program has the old one open
// and it still holds what was converted; the old table is kept with the extension "TB$",
// whose old contents stay until the new table has the table's name. A run holds the
// old table's own-run lock while it converts, so a second run does not convert it too.
#pragma once

#include <cstdint>

#include "platform/files/file_name.h"
#include "platform/files/rewrite_lock.h"
#include "platform/host.h"

namespace hord {

// The lock a conversion of the table holds. Another run converting it, or another program
// holding it locked, raise `FileInUse`; a failed open the run-time error.
RewriteLock LockForConversion(FileSystem& files, const FileName& table);

// Converts the table of layout `marker` open under `lock`, saying what it does on the host's
// out sink; the records it converted. A table kept open by another program for the whole wait
// raises `FileInUse`, one changed meanwhile or of a name its work file or backup would take
// `Refusal`; nothing is changed then.
int64_t ConvertOldTable(Host& host, const FileName& table, uint8_t marker, const RewriteLock& lock);

// The old table of a conversion stopped after its swap, left beside the table, becomes the
// backup (TB$) it was to become, before the leftovers of other rewrites are removed. A failed
// rename raises the run-time error.
void SettleLeftConversion(FileSystem& files, const FileName& table);

}  // namespace hord
