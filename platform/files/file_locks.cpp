/*
 * Turns a byte range into the kernel's lock record, makes the call again when a signal cuts it
 * short, and sorts the answer into taken, busy or failed. Record locks and `flock` go through the
 * same sorting.
 */
#include "platform/files/file_locks.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace hord {
namespace {

struct flock Describe(ByteRange range, short type) {
  // The braces zero `l_pid` too: the kernel refuses the `F_OFD_` commands with EINVAL when it is
  // not 0.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = range.start;
  lock.l_len = range.length;
  return lock;
}

FileResult SetRecordLock(const FileDescriptor& fd, ByteRange range, short type) {
  struct flock lock = Describe(range, type);
  FileResult done;
  do {
    done = fd.LockRange(F_OFD_SETLK, lock);
  } while (done.error == EINTR);
  return done;
}

LockTry Outcome(const FileResult& done, int* error = nullptr) {
  if (done.ok()) return LockTry::kTaken;
  if (error != nullptr) *error = done.error;
  // A conflict may come as EAGAIN or EACCES. `error` is filled for a busy lock too, and left
  // untouched for a taken one.
  return done.error == EAGAIN || done.error == EACCES || done.error == EWOULDBLOCK
             ? LockTry::kBusy
             : LockTry::kFailed;
}

}  // namespace

LockTry TryRecordLock(const FileDescriptor& fd, ByteRange range, bool exclusive, int* error) {
  return Outcome(SetRecordLock(fd, range, exclusive ? F_WRLCK : F_RDLCK), error);
}

void ReleaseRecordLock(const FileDescriptor& fd, ByteRange range) {
  (void)SetRecordLock(fd, range, F_UNLCK);  // the close releases it anyway
}

ByteRange ConflictingRecordLock(const FileDescriptor& fd, ByteRange range, bool exclusive) {
  struct flock lock = Describe(range, exclusive ? F_WRLCK : F_RDLCK);
  // F_OFD_GETLK writes the conflicting lock over `lock`, or only sets its type to F_UNLCK when
  // nothing conflicts.
  if (fd.LockRange(F_OFD_GETLK, lock).failed() || lock.l_type == F_UNLCK) return {};
  return {lock.l_start, lock.l_len};
}

LockTry TryFlock(const FileDescriptor& fd) {
  FileResult done;
  do {
    done = fd.Lock(LOCK_EX | LOCK_NB);
  } while (done.error == EINTR);
  return Outcome(done);
}

void ReleaseFlock(const FileDescriptor& fd) {
  (void)fd.Lock(LOCK_UN);  // the close releases it anyway
}

}  // namespace hord
