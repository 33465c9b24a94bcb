// Opening and creating files on this host, with the DOS code of a failure: 2 no such file,
// 3 no folder on the way (or one that is not a folder), 5 refused (permissions, a read-only
// file system, a folder opened as a file). The typed files, the text files and the retrying
// layer all open through here.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/files/file_descriptor.h"
#include "platform/files/file_name.h"
#include "platform/files/file_system.h"

namespace hord {

// Access asked of an open of an existing file. The sharing bits of a DOS file mode (40h, deny
// none) have no meaning on this host: every open is shared.
enum class FileAccess { kRead = 0, kWrite = 1, kReadWrite = 2 };

// The opens below put the file opened into `file` (not open after a failure) and answer with
// the DOS code of a failure in `code`, and the bytes in a file opened in `moved` (existing
// files only).

// A file by its program name, and the host path that name led to when it was last found.
//
// A DOS name that matches the disk only without regard to case ("HORD.DAT" for "hord.dat")
// costs a scan of its folder to find; a file opened for every single record (the data bank)
// would pay it at every open. So the path found is remembered, and the name is looked up again
// only when the remembered path no longer leads to a file. Whether that path was a symbolic
// link is remembered too: a path that was none is not looked at again before each open.
class HostFile {
 public:
  HostFile(FileSystem& files, FileName name) : files_(&files), name_(std::move(name)) {}

  const FileName& name() const { return name_; }
  FileSystem& files() const { return *files_; }

  // Opens the existing file: the remembered path, else the name as written, else the lookup
  // that ignores case.
  FileResult OpenExisting(FileAccess access, FileDescriptor& file);
  // Creates the file where the name leads now, or empties an existing one (see below).
  FileResult CreateOrEmpty(FileAccess access, mode_t new_file_mode, FileDescriptor& file);
  // True when the name leads to an existing file that is not a folder. An empty name gives
  // false; a look that cannot tell (`LookFoundNothing` false: EIO) gives true.
  bool IsFile();

 private:
  FileSystem* files_;
  FileName name_;
  std::string found_;  // empty until the name has led to a file
  // `found_` was no symbolic link when last looked at, so it is opened with O_NOFOLLOW.
  bool found_not_link_ = false;
};

// The DOS code of an open of `path` that failed with `error_number`: a missing entry is "file
// not found" only when the folder it should be in exists, else "path not found".
int OpenFailureCode(FileSystem& files, const std::string& path, int error_number);

// Empties the plain file at the host path or, when there is none, creates it exclusively
// with `new_file_mode` (see new_file.h). A symbolic link, or anything else but a plain file,
// is refused (5), as is a name that someone takes between the two steps.
FileResult CreateOrEmpty(FileSystem& files, const std::string& path, FileAccess access,
                         mode_t new_file_mode, FileDescriptor& file);

// Opens the existing file at the host path for reading and writing where it is, through a link
// of this user or root (the door may rely on it), leaving what it holds. 2 when nothing is there.
FileResult OpenInPlace(FileSystem& files, const std::string& path, FileDescriptor& file);

}  // namespace hord
