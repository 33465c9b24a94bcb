#include "platform/files/rewrite_lock.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/files/busy_file_waits.h"
#include "platform/files/file_locks.h"
#include "platform/files/new_file.h"

namespace hord {

RewriteLock::RewriteLock(FileSystem& files, const std::string& path) {
  outcome_ = TryOnce(files, path);
  if (outcome_ == Outcome::kReplaced) outcome_ = TryOnce(files, path);
  if (outcome_ != Outcome::kLocked) (void)fd_.Close();  // nothing written through it
}

void RewriteLock::MarkAdding() {
  if (locked()) (void)TryRecordLock(fd_, kAddingRunRange);  // unmarked, a run is told less
}

RewriteLock::Outcome RewriteLock::TryOnce(FileSystem& files, const std::string& path) {
  // Without blocking: opening must neither wait on nor change anything.
  if (FileResult opened = files.Open(path, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, fd_);
      opened.failed()) {
    error_ = opened.error;
    // A lease of another program's replacing save: it has the file to itself just now.
    return IsBusyOpen(opened) ? Outcome::kLeased : Outcome::kFailed;
  }
  switch (TryRecordLock(fd_, kOwnRunRange, true, &error_)) {
    case LockTry::kTaken:
      break;
    case LockTry::kBusy:
      // Only a lock of exactly our range is another run's; a door may lock the whole file.
      if (ConflictingRecordLock(fd_, kOwnRunRange) != kOwnRunRange) return Outcome::kHeldElsewhere;
      return ConflictingRecordLock(fd_, kAddingRunRange) == kAddingRunRange ? Outcome::kAdding
                                                                            : Outcome::kBusy;
    case LockTry::kFailed:
      return Outcome::kFailed;
  }
  struct stat named;
  if (fd_.Status(info_).failed() || files.PathStatus(path, named).failed() ||
      FileIdentity::Of(named) != FileIdentity::Of(info_)) {
    return Outcome::kReplaced;
  }
  return Outcome::kLocked;
}

}  // namespace hord
