// The plain existence test of a file, asked once and without retries.
#pragma once

#include "platform/files/file_name.h"
#include "platform/files/file_system.h"

namespace hord {

// True when the name denotes an existing file that is not a directory. An empty name, a
// missing file or path, one behind a folder closed to this user, and a directory give false;
// nothing is reported. A query that fails otherwise (EIO) gives true: the file may well be
// there, and whoever acts on the answer opens it next and reports that failure, rather than
// making the file anew over it.
bool FileExists(FileSystem& files, const FileName& name);

}  // namespace hord
