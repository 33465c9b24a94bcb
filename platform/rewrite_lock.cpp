#include "platform/rewrite_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/new_file.h"

namespace hord {

RewriteLock::RewriteLock(const std::string& path) {
  outcome_ = TryOnce(path);
  if (outcome_ == Outcome::kReplaced) outcome_ = TryOnce(path);
  if (outcome_ != Outcome::kLocked) fd_.Close();
}

RewriteLock::Outcome RewriteLock::TryOnce(const std::string& path) {
  // Read-only and without blocking: opening must neither wait on nor change anything.
  fd_ = FileDescriptor::Open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (!fd_.is_open()) {
    error_ = errno;
    return Outcome::kFailed;
  }
  int locked;
  do {
    locked = ::flock(fd_.get(), LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    error_ = errno;
    return errno == EWOULDBLOCK ? Outcome::kBusy : Outcome::kFailed;
  }
  struct stat named;
  if (::fstat(fd_.get(), &info_) != 0 || ::stat(path.c_str(), &named) != 0 ||
      FileIdentity::Of(named) != FileIdentity::Of(info_)) {
    return Outcome::kReplaced;
  }
  return Outcome::kLocked;
}

}  // namespace hord
