// The files of a sort run, all in the data bank's folder: the data bank, the work file
// (extension "$$$") that the sorted records are written to, the backup (extension "BAK")
// that the old data bank becomes, and the purge record (extension "PRG") that keeps the
// accounts the run purges.
//
// The rotation itself, beside a live door, is bank_replacement.h.
#pragma once

#include <string>

#include "platform/files/file_system.h"
#include "platform/files/new_file.h"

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

// Erases a work file left by an earlier run that ended (or by this run's attempt that gave
// way to the door): only ever one being written, for a finished one waits for its swap at a
// name of its own; a directory of that name is left alone. Only while the data bank is held
// (bank_hold.h): a live run's work file is never taken for one.
void EraseStaleWorkFile(FileSystem& file_system, const SortFiles& files);

// Puts right what a rotation stopped at any step left beside the data bank (file_swap.h): the
// old bank of a replacement that happened becomes the backup, anything of one that did not
// happen goes. Second names of the bank that older rotations left beside the backup (names of
// `TemporaryNameBeside`'s pattern) go too; a file there that is not the bank's is left. Only
// while the data bank is held against other runs; a failed rename or erase raises the run-time
// error.
void SettleLeftRotation(FileSystem& file_system, const SortFiles& files);

}  // namespace hord
