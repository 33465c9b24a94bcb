// Opening and creating files on this host, with the DOS code of a failure: 2 no such file,
// 3 no folder on the way (or one that is not a folder), 5 refused (permissions, a read-only
// file system, a folder opened as a file). The typed files, the text files and the retrying
// layer all open through here.
#pragma once

#include <string>

#include "platform/file_name.h"

namespace hord {

// Access asked of an open of an existing file. The sharing bits of a DOS file mode (40h, deny
// none) have no meaning on this host: every open is shared.
enum class FileAccess { kRead = 0, kWrite = 1, kReadWrite = 2 };

struct HostOpen {
  int fd = -1;    // the open file, -1 when the open failed
  int code = 0;   // the DOS code of the failure, 0 on success
  std::string path;  // the host path opened or tried
};

// Opens an existing file by its program name: the name as written first, and the lookup that
// ignores case (a scan of folders) only when that finds nothing.
HostOpen OpenExisting(const FileName& name, FileAccess access);

// Creates the file at the host path, or empties an existing one.
HostOpen CreateOrEmpty(const std::string& path, FileAccess access = FileAccess::kReadWrite);

}  // namespace hord
