/*
 * Takes a range lock in the constructor and gives it back in Release, which the destructor calls.
 * fd_ doubles as the mark of a held lock: it is set only when the lock was taken.
 */
#include "platform/files/record_lock.h"

#include <utility>

#include "platform/files/file_locks.h"

namespace hord {

RecordLock::RecordLock(const FileDescriptor& fd, off_t start, off_t length, Kind kind)
    : start_(start), length_(length) {
  int failed = 0;
  switch (TryRecordLock(fd, {start, length}, kind == Kind::kExclusive, &failed)) {
    case LockTry::kTaken:
      // The address is kept, so the FileDescriptor must not be moved from while the lock is held.
      fd_ = &fd;
      break;
    case LockTry::kBusy:
      error_ = kBusy;
      break;
    case LockTry::kFailed:
      error_ = failed;
      break;
  }
}

RecordLock::~RecordLock() { Release(); }

RecordLock::RecordLock(RecordLock&& other) noexcept
    : fd_(std::exchange(other.fd_, nullptr)),
      start_(other.start_),
      length_(other.length_),
      error_(other.error_) {}

RecordLock& RecordLock::operator=(RecordLock&& other) noexcept {
  if (this != &other) {
    // Our own range goes first, while fd_, start_ and length_ still describe it.
    Release();
    fd_ = std::exchange(other.fd_, nullptr);
    start_ = other.start_;
    length_ = other.length_;
    error_ = other.error_;
  }
  return *this;
}

void RecordLock::Release() {
  if (fd_ != nullptr) ReleaseRecordLock(*fd_, {start_, length_});
  fd_ = nullptr;
}

}  // namespace hord
