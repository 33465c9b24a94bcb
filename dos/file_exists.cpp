#include "dos/file_exists.h"

#include <sys/stat.h>

namespace hord {

bool FileExists(const FileName& name) {
  if (name.empty()) return false;
  struct stat info;
  std::string path = name.HostPath();
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace hord
