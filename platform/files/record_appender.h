// One record appended to a file of records that others may be appending to at the same moment
// (the door on another node adding a caller, the account editor adding an account): it goes
// at the real end of the file as it is when the record is written, under an
// open-file-description write lock of that record's range, the lock a DOS emulator makes of
// the door's record locks and the account editor's add takes.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/files/file_descriptor.h"
#include "platform/files/file_locks.h"
#include "platform/files/file_system.h"

namespace hord {

class RecordAppender {
 public:
  // Opens the existing file at the host path for reading and writing, with the checks of every
  // open. Raises the run-time error when it cannot be opened.
  RecordAppender(FileSystem& files, const std::string& path, size_t record_size);
  ~RecordAppender();  // lets a lock still held go
  RecordAppender(const RecordAppender&) = delete;
  RecordAppender& operator=(const RecordAppender&) = delete;

  // Takes the write lock of the record after the file's end, looking at the end again once it
  // is held until the end stands still; answers the index the record will have. While another
  // program holds a lock there (a door adding a caller), `pause` is called with the range it
  // holds, and the lock is tried again: it waits a moment, or ends the wait by throwing. A file
  // that ends in part of a record answers -1, nothing locked: someone is writing there, or a
  // write was cut short, and no record belongs behind it.
  int64_t LockEnd(const std::function<void(const ByteRange& held)>& pause);
  // Reads record `index`, one before the locked end, into `record`; raises the run-time error
  // 100 when it cannot be read whole.
  void Read(int64_t index, void* record);
  // Writes the record at the locked end, puts it on the disk and lets the lock go. Raises the
  // run-time error 101 when the write fails; what it wrote of the record is cut away again.
  void WriteAtEnd(const void* record);

 private:
  void Unlock();

  std::string shown_;
  size_t record_size_;
  FileDescriptor fd_;
  off_t locked_at_ = -1;
};

}  // namespace hord
