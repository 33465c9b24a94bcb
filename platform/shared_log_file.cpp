#include "platform/shared_log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/new_file.h"
#include "platform/open_checks.h"

namespace hord {
namespace {

constexpr int kAppendFlags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The existing entry `before` found, opened and known to be that plain file.
FileDescriptor OpenExisting(const std::string& path, const EntryBeforeOpen& before) {
  FileDescriptor fd = FileDescriptor::Open(path, kAppendFlags);
  if (!fd.is_open()) return fd;
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return FileDescriptor();
  if (!S_ISREG(info.st_mode) || !SameFile(before, info)) {
    errno = EINVAL;
    return FileDescriptor();
  }
  return fd;
}

}  // namespace

FileDescriptor OpenSharedLog(const std::string& path, mode_t new_mode, gid_t new_group) {
  // Two programs may create it at once: the one that loses the race opens the winner's file.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const EntryBeforeOpen before = CheckEntry(path);
    if (before.exists) return OpenExisting(path, before);
    if (before.is_link) {  // a link to nothing: the file would be made where the link points
      errno = ELOOP;
      return FileDescriptor();
    }
    FileDescriptor fd = CreateNewFile(path, O_WRONLY | O_APPEND, new_mode);
    if (fd.is_open()) {
      // A group this user is not in is not ours to give; the file keeps ours then.
      if (new_group != static_cast<gid_t>(-1)) {
        (void)::fchown(fd.get(), static_cast<uid_t>(-1), new_group);
      }
      return fd;
    }
    if (errno != EEXIST) return fd;
  }
  return FileDescriptor();
}

gid_t GroupOf(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return static_cast<gid_t>(-1);
  return info.st_gid;
}

}  // namespace hord
