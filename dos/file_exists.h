// The plain existence test of a file, asked once and without retries.
#pragma once

#include "platform/file_name.h"

namespace hord {

// True when the name denotes an existing file that is not a directory. An empty name, a
// missing file or path, and any failure of the query give false; nothing is reported.
bool FileExists(const FileName& name);

}  // namespace hord
