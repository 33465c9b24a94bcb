// The rotation of a sort run beside a live door: the work file takes the data bank's name and
// the old bank becomes the backup, only when no other program has the bank open and it still
// holds, byte for byte, what was sorted.
//
// The kernel's proof that nobody else has the bank open is a write lease on the run's own open
// of it (write_lease.h). While it is held the names are swapped in one step (the work file to
// the bank's name, the old bank to the work file's); if another program began to open the bank
// before the lease was let go, its open has found the old file, so the names are swapped back
// at once and the run tries again later; so they are when a second lease on the old bank, asked
// right after, shows an open that found it by its name just before the swap. Only then does the
// old bank go to the backup's name.
// The bank's name never goes missing, and a backup is there at every moment.
//
// Where no lease can be had (not the bank's owner and no CAP_LEASE, or a file system without
// leases) the byte check, and the processes /proc shows, are all there is; the run says so.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/files/file_result.h"
#include "platform/files/file_system.h"
#include "platform/files/new_file.h"
#include "sort/bank_hold.h"
#include "sort/sort_files.h"

namespace hord {

struct Replacement {
  bool done = false;
  // When not done: what kept it (kOpen or kChanged); the work file is left to the caller.
  BankObstacle obstacle;
  // When done: the old bank could not take the backup's name and is left at the work file's.
  // The bank is replaced all the same, so what had to be on the disk for that stays; the
  // caller raises the run-time error afterwards.
  FileResult backup_failed;
  // When done: the folder would not put the new names on the disk, so a power cut may still
  // bring the old bank back. A failure all the same, raised afterwards like the one above.
  FileResult folder_sync_failed;
};

// Raises the run-time error of `Replacement::backup_failed`, or of its folder sync, when there
// is one.
void RequireBackup(const Replacement& replacement, const SortFiles& files);

// Replaces the bank, held with its door locks by `hold`, by the finished work file `work`,
// when the bank holds `sorted` byte for byte. `before_replace` runs after the last check of the
// bank and before the rename, while the bank is held: what must be on the disk before the bank
// changes goes there, and is undone by its owner when no replacement is done. A work or bank
// name that no longer leads to its file is refused (`Refusal`); a failed rename raises the
// run-time error.
Replacement ReplaceBank(FileSystem& file_system, BankHold& hold, const SortFiles& files,
                        const FileIdentity& work, const std::vector<uint8_t>& sorted,
                        const std::function<void()>& before_replace);

}  // namespace hord
