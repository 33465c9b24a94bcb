// A lock on records of an open file, held while it lives: the kind a DOS emulator makes of the
// door's record locks (see file_locks.h). It belongs to the open file, not to the process, so
// two opens of ours keep apart as well as from the door; closing the file lets it go. It never
// waits: a range another program holds is answered at once.
#pragma once

#include <sys/types.h>

#include "platform/files/file_descriptor.h"

namespace hord {

class RecordLock {
 public:
  enum class Kind { kShared, kExclusive };

  RecordLock() = default;
  // Locks `length` bytes from `start` of the file open on `fd` (0 bytes: from `start` on,
  // however far the file grows), which must outlive the lock. Exclusive needs a descriptor
  // open for writing.
  RecordLock(const FileDescriptor& fd, off_t start, off_t length, Kind kind);
  ~RecordLock();  // lets the range go
  RecordLock(RecordLock&& other) noexcept;
  RecordLock& operator=(RecordLock&& other) noexcept;
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;

  bool held() const { return fd_ != nullptr; }
  // Another program (or another open of ours) holds a lock that meets the range.
  bool busy() const { return error_ == kBusy; }
  // 0 once held; else the errno of the refusal.
  int error() const { return error_; }
  void Release();
  // For a lock whose file is closed next: the close lets the range go, so no call is made for
  // it, and none is made later on a descriptor the next open may have taken.
  void LeaveToClose() { fd_ = nullptr; }

 private:
  static constexpr int kBusy = -1;

  const FileDescriptor* fd_ = nullptr;
  off_t start_ = 0;
  off_t length_ = 0;
  int error_ = 0;
};

}  // namespace hord
