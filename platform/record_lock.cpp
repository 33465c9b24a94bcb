/*
 * Holds a lock on a byte range of a file for as long as the object lives. A descriptor number of 0
 * or more in fd_ means the lock is held; the descriptor stays the caller's and must remain open
 * until the release.
 */
#include "platform/record_lock.h"

#include <cerrno>
#include <utility>

#include "platform/file_locks.h"

namespace hord {

RecordLock::RecordLock(int fd, off_t start, off_t length, Kind kind)
    : start_(start), length_(length) {
  switch (TryRecordLock(fd, {start, length}, kind == Kind::kExclusive)) {
    case LockTry::kTaken:
      fd_ = fd;
      break;
    case LockTry::kBusy:
      error_ = kBusy;
      break;
    case LockTry::kFailed:
      error_ = errno;
      break;
  }
}

RecordLock::~RecordLock() { Release(); }

// The source gives up its descriptor, so the range is released once.
RecordLock::RecordLock(RecordLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      start_(other.start_),
      length_(other.length_),
      error_(other.error_) {}

RecordLock& RecordLock::operator=(RecordLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    start_ = other.start_;
    length_ = other.length_;
    error_ = other.error_;
  }
  return *this;
}

void RecordLock::Release() {
  if (fd_ >= 0) ReleaseRecordLock(fd_, {start_, length_});
  fd_ = -1;
}

}  // namespace hord
