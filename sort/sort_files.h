// The files of a sort run, all in the data bank's folder: the data bank, the work file
// (extension "$$$") that the sorted records are written to, the backup (extension "BAK")
// that the old data bank becomes, and the purge record (extension "PRG") that keeps the
// accounts the run purges.
//
// Rotation never leaves the data bank's name missing and always leaves a backup: the old data
// bank gets a second name that is renamed over the backup, then the work file (made with the
// old data bank's permissions, owner and group) is renamed over the data bank's own path in
// one step.
#pragma once

#include <string>

#include "platform/files/file_system.h"
#include "platform/files/new_file.h"
#include "platform/files/rewrite_lock.h"

namespace hord {

struct SortFiles {
  std::string bank;  // where the data bank was found (through a symbolic link to its file)
  std::string work;
  std::string backup;
  std::string purged;
};

// The files of the data bank named on the command line (a host path, found as `FileName`
// finds it). A data bank whose own extension is BAK, $$$ or PRG, in any case, would be its
// own backup, work file or purge record and is refused (`Refusal`).
SortFiles FilesOfBank(FileSystem& files, const std::string& typed_name);

// Locks the data bank for the run: held until it is dropped, after the rotation. While one
// run holds it, a second run on the same data bank is refused at once (`Refusal`), before it
// has touched anything.
RewriteLock LockBank(FileSystem& file_system, const SortFiles& files);

// Erases a work file left by an earlier run that ended; a directory of that name is left
// alone. Only while the data bank is locked: a live run's work file is never taken for one.
void EraseStaleWorkFile(FileSystem& file_system, const SortFiles& files);

// The old data bank becomes the backup and the complete work file, `work`, the data bank. A
// work file name that no longer leads to `work` is refused (`Refusal`); any other failure
// raises the run-time error. Up to the last step the data bank is untouched.
void RotateFiles(FileSystem& file_system, const SortFiles& files, const FileIdentity& work);

}  // namespace hord
