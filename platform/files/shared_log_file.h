// A file that several programs and users add lines to at once, the change log, on a host shared
// with other users. Each open appends (O_APPEND), so lines of two programs never overlap.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/files/file_descriptor.h"
#include "platform/files/file_system.h"

namespace hord {

// Opens the plain file at `path` for appending; when there is none, creates it exclusively
// (see new_file.h) with `new_mode` and, as far as this user may give it, `new_group` (-1 keeps
// this user's). A link, at the file's name or at a folder on the way to it, is followed only
// when it belongs to this user or root (else `UnsafeFile`, as for a file of several names),
// nothing blocks, and what is not a plain file is refused with EINVAL. The host's error, `log`
// not open, when the host refused.
FileResult OpenSharedLog(FileSystem& files, const std::string& path, mode_t new_mode,
                         gid_t new_group, FileDescriptor& log);

// False when the log ends inside a line: a line cut short by a full disk, whose next line must
// start on a line of its own. True when it cannot tell (a log opened for writing alone).
bool EndsALine(const FileDescriptor& log);

// The group of the file at `path`; -1 when there is none to ask.
gid_t GroupOf(FileSystem& files, const std::string& path);

}  // namespace hord
