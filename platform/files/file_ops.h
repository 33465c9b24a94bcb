// Whole-file operations: erase, rename, and the pieces of a save that never leaves a file half
// written (a temporary file beside it that takes its place by a rename).
#pragma once

#include <string>
#include <vector>

#include "platform/files/file_descriptor.h"
#include "platform/files/file_name.h"
#include "platform/files/file_system.h"

namespace hord {

// The host's error and its DOS code in `code` on failure. Host paths, taken as they are.
FileResult TryErase(FileSystem& files, const std::string& path);
FileResult TryRename(FileSystem& files, const std::string& from, const std::string& to);
// Swaps the files at two names in one step (both must exist), so that either name leads to a
// file at every moment, and the swap can be undone by making it again.
FileResult TryExchange(FileSystem& files, const std::string& one, const std::string& other);

// The same on a program name (resolved as `FileName::HostPath` does), raising the numbered
// run-time error on failure.
void EraseFile(FileSystem& files, const FileName& name);

// True when a save may go through a temporary file and a rename: the old file is a plain file
// with a single link (not a symbolic link, which the door may rely on), mounted nowhere else
// (mount_check.h), in a folder that this user can write. A missing file counts as replaceable.
bool CanReplaceByRename(FileSystem& files, const std::string& path);

// A name beside `path` that no other file has: `path` followed by ".xxxxxx.tmp", six
// hexadecimal digits.
std::string TemporaryNameBeside(FileSystem& files, const std::string& path);

// A new temporary file beside `path`, created exclusively (see new_file.h) under a name of
// `TemporaryNameBeside`; not open, and the host's error answered, when the host refused.
struct TemporaryFile {
  FileDescriptor fd;
  std::string path;
};
FileResult CreateTemporaryBeside(FileSystem& files, const std::string& path, int access_flags,
                                 TemporaryFile& temporary);

// The paths of the entries beside `path` whose names are of `TemporaryNameBeside`'s pattern.
std::vector<std::string> TemporariesBeside(FileSystem& files, const std::string& path);

// Removes the temporary files beside `path` that saves of it left when they were stopped:
// names of `TemporaryNameBeside` only, plain files of this user only (never through a link),
// and none that a live save holds locked.
void RemoveLeftTemporaries(FileSystem& files, const std::string& path);

// Puts the folder's entry for the file on the disk.
FileResult SyncFolderOf(FileSystem& files, const std::string& path);

}  // namespace hord
