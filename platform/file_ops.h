// Whole-file operations: erase, rename, and the pieces of a save that never leaves a file half
// written (a temporary file beside it that takes its place by a rename).
#pragma once

#include <string>

#include "platform/file_name.h"
#include "platform/posix_io.h"

namespace hord {

// 0 on success, else the DOS error code. Host paths, taken as they are.
int TryErase(const std::string& path);
int TryRename(const std::string& from, const std::string& to);
// Swaps the files at two names in one step (both must exist), so that either name leads to a
// file at every moment, and the swap can be undone by making it again. `kCannotExchange` where
// the file system has no such step.
inline constexpr int kCannotExchange = -1;
int TryExchange(const std::string& one, const std::string& other);

// The same on a program name (resolved as `FileName::HostPath` does), raising the numbered
// run-time error on failure.
void EraseFile(const FileName& name);

// True when a save may go through a temporary file and a rename: the old file is a plain file
// with a single link (not a symbolic link, which the door may rely on) in a folder that this
// user can write. A missing file counts as replaceable.
bool CanReplaceByRename(const std::string& path);

// A name beside `path` that no other file has: `path` followed by ".xxxxxx.tmp", six
// hexadecimal digits.
std::string TemporaryNameBeside(const std::string& path);

// A new temporary file beside `path`, created exclusively (see new_file.h) under a name of
// `TemporaryNameBeside`; not open, with errno set, when the host refused.
struct TemporaryFile {
  FileDescriptor fd;
  std::string path;
};
TemporaryFile CreateTemporaryBeside(const std::string& path, int access_flags);

// Removes the temporary files beside `path` that saves of it left when they were stopped:
// names of `TemporaryNameBeside` only, plain files of this user only (never through a link),
// and none that a live save holds locked.
void RemoveLeftTemporaries(const std::string& path);

// Makes `to` a second name of `from` (a hard link) or, where the file system refuses links, a
// copy of it with its permissions, owner and group, put on the disk. False with errno set
// when neither works.
bool LinkOrCopy(const std::string& from, const std::string& to);

// Puts the folder's entry for the file on the disk. False when that failed.
bool SyncFolderOf(const std::string& path);

}  // namespace hord
