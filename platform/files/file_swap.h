// The one way a door file is replaced while other programs may open it at any moment: a
// finished new file takes the file's name and the old file goes to a backup name (or away),
// only while the kernel shows that no other program has either of them open. The protocol,
// and the windows no code can close, are in docs/ARCHITECTURE.md ("Replacing a file").
//
// The contract:
// - Both files are guarded by a write lease on the caller's opens before the new one takes the
//   name; the caller's own locks on them (the run's lock, the door's locks) stay theirs.
// - An open of the old file that began before the swap puts the names back before either lease
//   is let go; an open of the new one keeps the swap.
// - No file is erased or unlinked while its lease shows another open, and no leased file is
//   opened by name (the copy where no link can be made reads through the caller's open).
// - Without a name exchange the old file first gets a second name (a link, or a copy), and the
//   backup's name is taken only once the outcome is known.
// - Until the old file is at the backup's name it is at "<name>.<inode>.old" (the inode, in
//   hexadecimal, of the file that had the name): so a rerun can tell what a stopped swap left
//   (`SettleLeftSwaps`) from what the content cannot tell apart.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/files/file_descriptor.h"
#include "platform/files/file_result.h"
#include "platform/files/file_system.h"

namespace hord {

struct SwapNames {
  std::string target;  // the file's own path (no symbolic link on the way to it)
  std::string backup;  // where the old file goes once replaced; empty: it is erased
};

struct SwapResult {
  enum class Outcome {
    kReplaced,       // the new file has the name
    kOpenElsewhere,  // another program had the old file open or began to open it: as before
    kNotReady,       // `ready` said no: as before
    kFailed,         // a call failed: `failure`; `new_in_place` says where that left the name
  };
  Outcome outcome = Outcome::kFailed;
  // The new file has the name (after kReplaced, and after a failure past the swap): whatever
  // had to be on the disk for the replacement stays.
  bool new_in_place = false;
  // No lease could be had on one of the files (not the owner and no CAP_LEASE, a file system
  // without leases): only the caller's own checks vouch that nobody had the file open.
  bool without_lease = false;
  // An open of the old file came when the names could no longer be put back; what it writes
  // goes to `old_left_at` or the backup (or nowhere, where the old file had to be copied).
  bool late_open = false;
  // After kReplaced: where the old file is when it is not at the backup's name (that rename
  // failed: `failure` says why; or a late open kept it from being erased).
  std::string old_left_at;
  // The failed call (kFailed, or a failed backup rename): the host's error with its DOS code,
  // the call ("rename", "copy") and the name it was made on.
  FileResult failure;
  const char* failed_call = "";
  std::string failed_name;
};

// Replaces the file at `names.target`, open on `old_file`, by the finished new file at
// `new_path`, open on `new_file` (its only open, already on the disk). `ready` runs while both
// are leased, just before the swap: it checks the old file through `old_file` and puts on the
// disk what must be there first; false stops. On every outcome where the new file does not
// keep the name, it is erased (unless an open of it shows) and the old file is as it was.
SwapResult SwapIn(FileSystem& files, const FileDescriptor& old_file, const FileDescriptor& new_file,
                  const std::string& new_path, const SwapNames& names,
                  const std::function<bool()>& ready);

// True for the errors of a rename that no retry mends and that mean the file cannot be
// replaced by a rename at all: a mount at the name (EBUSY), names on two mounts (EXDEV), a
// file or folder that refuses renames (EPERM), a read-only file system (EROFS).
bool IsImmovable(int error);
// The reason of such an error in a sysop's words, for a message that names the file.
std::string ImmovableWords(int error);

// What swaps stopped at any call left beside `target`: each leftover, and whether it is the
// old file of a replacement that happened. A leftover that another program has open (a live
// swap's) is not listed, nor one of another user, a link or a folder.
struct LeftSwap {
  std::string path;
  bool replaced_old = false;
};
std::vector<LeftSwap> LeftSwapsBeside(FileSystem& files, const std::string& target);

// What a swap stopped at any call left beside `names.target`, put right: an old file whose
// replacement happened goes to the backup (or, without one, is erased), anything else of a
// swap that did not happen is erased (a second name or a copy of the file, a new file that
// never took the name); what `LeftSwapsBeside` does not list is left. The host's error of a
// rename or erase that failed, with its name in `failed_name`.
FileResult SettleLeftSwaps(FileSystem& files, const SwapNames& names, std::string& failed_name);

}  // namespace hord
