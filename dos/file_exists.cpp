#include "dos/file_exists.h"

#include <sys/stat.h>

namespace hord {

bool FileExists(FileSystem& files, const FileName& name) {
  if (name.empty()) return false;
  struct stat info;
  return files.PathStatus(name.HostPath(files), info).ok() && !S_ISDIR(info.st_mode);
}

}  // namespace hord
