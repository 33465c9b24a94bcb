// A lock of the door's kind on records of a file, held the way a DOS emulator holds the door's:
// on an open file of its own, so that our programs' opens meet it as they would the door's.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>

#include <string>

#include "bank/account_record.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/record_lock.h"
#include "tests/support/real_files.h"

namespace hord::testing {

class DoorLock {
 public:
  // `count` records of `record_size` bytes from record `first`; 0 records: to any end.
  DoorLock(const std::string& path, int32_t first, int32_t count,
           size_t record_size = AccountRecord::kSize)
      : fd_(OpenFile(path, O_RDWR)),
        lock_(fd_, static_cast<off_t>(first) * static_cast<off_t>(record_size),
              static_cast<off_t>(count) * static_cast<off_t>(record_size),
              RecordLock::Kind::kExclusive) {}

  bool held() const { return lock_.held(); }
  void Release() { lock_.Release(); }

 private:
  FileDescriptor fd_;
  RecordLock lock_;
};

// `flock` on the whole file, as some doors take it around a write.
class DoorFlock {
 public:
  explicit DoorFlock(const std::string& path) : fd_(OpenFile(path, O_RDWR)) {
    held_ = ::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0;
  }
  bool held() const { return held_; }

 private:
  FileDescriptor fd_;
  bool held_ = false;
};

}  // namespace hord::testing
