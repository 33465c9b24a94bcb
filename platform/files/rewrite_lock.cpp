#include "platform/files/rewrite_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/files/new_file.h"

namespace hord {

RewriteLock::RewriteLock(FileSystem& files, const std::string& path) {
  outcome_ = TryOnce(files, path);
  if (outcome_ == Outcome::kReplaced) outcome_ = TryOnce(files, path);
  if (outcome_ != Outcome::kLocked) fd_.Close();
}

RewriteLock::Outcome RewriteLock::TryOnce(FileSystem& files, const std::string& path) {
  // Read-only and without blocking: opening must neither wait on nor change anything.
  if (FileResult opened = files.Open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, fd_);
      opened.failed()) {
    error_ = opened.error;
    return Outcome::kFailed;
  }
  FileResult locked;
  do {
    locked = fd_.Lock(LOCK_EX | LOCK_NB);
  } while (locked.error == EINTR);
  if (locked.failed()) {
    error_ = locked.error;
    return locked.error == EWOULDBLOCK ? Outcome::kBusy : Outcome::kFailed;
  }
  struct stat named;
  if (fd_.Status(info_).failed() || files.PathStatus(path, named).failed() ||
      FileIdentity::Of(named) != FileIdentity::Of(info_)) {
    return Outcome::kReplaced;
  }
  return Outcome::kLocked;
}

}  // namespace hord
