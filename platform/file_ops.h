// Whole-file operations: erase, rename, and the pieces of a save that never leaves a file half
// written (write a temporary file beside it, give it the old file's permissions, owner and
// group, put it on the disk, rename it over the old one).
#pragma once

#include <string>

#include "platform/file_name.h"

namespace hord {

// 0 on success, else the DOS error code. Host paths, taken as they are.
int TryErase(const std::string& path);
int TryRename(const std::string& from, const std::string& to);

// The same on a program name (resolved as `FileName::HostPath` does), raising the numbered
// run-time error on failure.
void EraseFile(const FileName& name);

// Gives `target` the permission bits, owner and group of `model`, as far as this user may.
void CopyFileAttributes(const std::string& model, const std::string& target);

// True when a save may go through a temporary file and a rename: the old file is a plain file
// with a single link (not a symbolic link, which the door may rely on) in a folder that this
// user can write. A missing file counts as replaceable.
bool CanReplaceByRename(const std::string& path);

// A name beside `path` that no other file has, for the temporary copy of a save.
std::string TemporaryNameBeside(const std::string& path);

// Makes `to` a second name of `from` (a hard link) or, where the file system refuses links, a
// copy of it put on the disk. False with errno set when neither works.
bool LinkOrCopy(const std::string& from, const std::string& to);

// Puts the file's data, and the folder's entry for it, on the disk. False when that failed.
bool SyncFile(const std::string& path);
bool SyncFolderOf(const std::string& path);

}  // namespace hord
