#include "platform/rewrite_lock.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/file_locks.h"
#include "platform/new_file.h"

namespace hord {

RewriteLock::RewriteLock(const std::string& path) {
  outcome_ = TryOnce(path);
  if (outcome_ == Outcome::kReplaced) outcome_ = TryOnce(path);
  if (outcome_ != Outcome::kLocked) fd_.Close();
}

RewriteLock::Outcome RewriteLock::TryOnce(const std::string& path) {
  // Without blocking: opening must neither wait on nor change anything.
  fd_ = FileDescriptor::Open(path, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (!fd_.is_open()) {
    error_ = errno;
    // A lease of another program's replacing save: it has the file to itself just now.
    return errno == EWOULDBLOCK ? Outcome::kHeldElsewhere : Outcome::kFailed;
  }
  switch (TryRecordLock(fd_.get(), kOwnRunRange)) {
    case LockTry::kTaken:
      break;
    case LockTry::kBusy:
      // Only a lock of exactly our range is another run's; a door may lock the whole file.
      return ConflictingRecordLock(fd_.get(), kOwnRunRange) == kOwnRunRange
                 ? Outcome::kBusy
                 : Outcome::kHeldElsewhere;
    case LockTry::kFailed:
      error_ = errno;
      return Outcome::kFailed;
  }
  struct stat named;
  if (::fstat(fd_.get(), &info_) != 0 || ::stat(path.c_str(), &named) != 0 ||
      FileIdentity::Of(named) != FileIdentity::Of(info_)) {
    return Outcome::kReplaced;
  }
  return Outcome::kLocked;
}

}  // namespace hord
