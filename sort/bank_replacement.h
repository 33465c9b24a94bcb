// The rotation of a sort run beside a live door: the work file takes the data bank's name and
// the old bank becomes the backup, only when no other program has the bank open and it still
// holds, byte for byte, what was sorted. The swap itself is the one every replaced door file
// goes through (platform/files/file_swap.h): both files leased, the names put back when an
// open of the old bank began meanwhile, the backup's name taken only once the outcome is known.
//
// Where no lease can be had (not the bank's owner and no CAP_LEASE, or a file system without
// leases) the byte check, and the processes /proc shows, are all there is; the run says so.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/files/file_swap.h"
#include "platform/files/file_system.h"
#include "sort/bank_hold.h"
#include "sort/sort_files.h"
#include "sort/work_file.h"

namespace hord {

struct Replacement {
  // The sorted file has the bank's name: what had to be on the disk for that stays, even when
  // a later step failed (`RequireCompleted` then raises its error).
  bool done = false;
  // When not done: what kept it (kOpen or kChanged); the work file is gone.
  BankObstacle obstacle;
  SwapResult swap;
};

// Raises the error of a step that failed after the sorted file took the bank's name (the old
// bank left at its leftover name instead of the backup's, a folder that could not be synced).
void RequireCompleted(const Replacement& replacement);

// Where the old bank is after a replacement, for the change log and the report.
std::string OldBankPlace(const Replacement& replacement, const SortFiles& files);

// Replaces the bank, held with its door locks by `hold`, by the finished work file `work`,
// when the bank holds `sorted` byte for byte. `before_replace` runs after the last check of the
// bank and before the swap, while both files are leased: what must be on the disk before the
// bank changes goes there, and is undone by its owner when no replacement is done. A work or
// bank name that no longer leads to its file is refused (`Refusal`), and so is a bank that
// cannot be renamed at all (a mount at its name...); any other failed call raises the
// run-time error, with nothing changed.
Replacement ReplaceBank(FileSystem& file_system, BankHold& hold, const SortFiles& files,
                        const WorkFile& work, const std::vector<uint8_t>& sorted,
                        const std::function<void()>& before_replace);

}  // namespace hord
