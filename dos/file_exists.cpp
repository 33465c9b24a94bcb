/*
 * Asks the host once for the path's status and turns the answer, or the kind of failure, into yes
 * or no.
 */
#include "dos/file_exists.h"

#include <sys/stat.h>

namespace hord {

bool FileExists(FileSystem& files, const FileName& name) {
  if (name.empty()) return false;
  struct stat info;
  FileResult looked = files.PathStatus(name.HostPath(files), info);
  if (looked.failed()) return !LookFoundNothing(looked.error);
  return !S_ISDIR(info.st_mode);
}

}  // namespace hord
