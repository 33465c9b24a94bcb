/*
 * Adds one whole record at the end of a file that others may be extending. LockEnd has to come
 * first: it leaves the locked offset in `locked_at_`, which WriteAtEnd writes to and Unlock
 * clears. Read may be called in between to look at earlier records. Failures are raised as
 * run-time errors, and the destructor gives back a lock still held.
 */
#include "platform/files/record_appender.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/files/busy_file_waits.h"
#include "platform/files/file_name.h"
#include "platform/files/host_open.h"
#include "platform/runtime_error.h"

namespace hord {

// `record_size` must not be 0, since LockEnd divides by it.
RecordAppender::RecordAppender(FileSystem& files, const std::string& path, size_t record_size)
    : shown_(FileName::FromHost(path).DisplayText()), record_size_(record_size) {
  HostFile file(files, FileName::FromHost(path));
  FileResult opened = file.OpenExisting(FileAccess::kReadWrite, fd_);
  if (!fd_.is_open()) RaiseFailedOpen(opened, shown_);
}

RecordAppender::~RecordAppender() { Unlock(); }

void RecordAppender::Unlock() {
  // -1 means no lock is held, so a second call, such as the destructor's after WriteAtEnd, does
  // nothing.
  if (locked_at_ < 0) return;
  ReleaseRecordLock(fd_, {locked_at_, static_cast<off_t>(record_size_)});
  locked_at_ = -1;
}

int64_t RecordAppender::LockEnd(const std::function<void(const ByteRange& held)>& pause) {
  const off_t size = static_cast<off_t>(record_size_);
  for (;;) {
    struct stat before;
    if (FileResult looked = fd_.Status(before); looked.failed()) {
      RaiseRunTimeError(DosCodeForErrno(looked.error), "open", shown_);
    }
    // With records of 100 bytes, a file of 250 leaves 50 over and answers -1; one of 300 locks
    // bytes 300 to 399 and answers index 3.
    if (before.st_size % size != 0) return -1;
    const ByteRange end{before.st_size, size};
    int error = 0;
    switch (TryRecordLock(fd_, end, /*exclusive=*/true, &error)) {
      case LockTry::kTaken:
        break;
      case LockTry::kBusy: {
        const ByteRange held = ConflictingRecordLock(fd_, end);
        pause(held.length == 0 ? end : held);  // let go meanwhile: the range asked for
        // Continues the outer loop, not the switch: the size is read afresh, as the other holder
        // has probably added its record.
        continue;
      }
      case LockTry::kFailed:
        RaiseRunTimeError(DosCodeForErrno(error), "lock", shown_);
    }
    // Noted before the second look at the size, so that if that look raises, the destructor still
    // finds the lock to release.
    locked_at_ = before.st_size;
    struct stat after;
    if (FileResult looked = fd_.Status(after); looked.failed()) {
      RaiseRunTimeError(DosCodeForErrno(looked.error), "open", shown_);
    }
    if (after.st_size == before.st_size) return before.st_size / size;
    Unlock();  // it grew while we waited: the end is further on
  }
}

void RecordAppender::Read(int64_t index, void* record) {
  const off_t at = static_cast<off_t>(index) * static_cast<off_t>(record_size_);
  if (!fd_.ReadFullyAt(record, record_size_, at).complete(record_size_)) {
    RaiseRunTimeError(kDiskReadError, "read", shown_);
  }
}

void RecordAppender::WriteAtEnd(const void* record) {
  const bool written =
      fd_.WriteAllAt(record, record_size_, locked_at_).complete(record_size_) && fd_.Sync().ok();
  if (!written) {
    // No torn record is left for the door to read; but a record someone appended behind it
    // meanwhile stays.
    struct stat now;
    // For 100-byte records locked at 300, a size up to 400 can hold only this record and is cut
    // back to 300; a larger size means another record follows, and cutting would destroy it.
    if (fd_.Status(now).ok() && now.st_size <= locked_at_ + static_cast<off_t>(record_size_) &&
        fd_.Truncate(locked_at_).ok()) {
      (void)fd_.Sync();  // the write's failure is reported below
    }
    Unlock();
    RaiseRunTimeError(kDiskWriteError, "write", shown_);
  }
  Unlock();
}

}  // namespace hord
