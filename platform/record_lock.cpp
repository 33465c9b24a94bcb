#include "platform/record_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

namespace hord {
namespace {

int SetLock(int fd, short type, off_t start, off_t length) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = length;
  range.l_pid = 0;  // open-file-description locks name no process
  int result;
  do {
    result = ::fcntl(fd, F_OFD_SETLK, &range);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

}  // namespace

RecordLock::RecordLock(int fd, off_t start, off_t length, Kind kind)
    : start_(start), length_(length) {
  int failed = SetLock(fd, kind == Kind::kExclusive ? F_WRLCK : F_RDLCK, start, length);
  if (failed == 0) {
    fd_ = fd;
  } else {
    error_ = failed == EAGAIN || failed == EACCES ? kBusy : failed;
  }
}

RecordLock::~RecordLock() { Release(); }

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
  if (fd_ >= 0) (void)SetLock(fd_, F_UNLCK, start_, length_);
  fd_ = -1;
}

}  // namespace hord
