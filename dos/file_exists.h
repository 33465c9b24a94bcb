// The plain existence test of a file, asked once and without retries.
#pragma once

#include "platform/files/file_name.h"
#include "platform/files/file_system.h"

namespace hord {

// True when the name denotes an existing file that is not a directory. An empty name, a
// missing file or path, and any failure of the query give false; nothing is reported.
bool FileExists(FileSystem& files, const FileName& name);

}  // namespace hord
