/*
 * Takes and releases advisory locks without waiting, on byte ranges through fcntl and on whole
 * files through flock. Both kinds belong to the open file description, not to the process, so two
 * separate opens within one program can block each other.
 */
#include "platform/file_locks.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace hord {
namespace {

struct flock Describe(ByteRange range, short type) {
  // The braces zero l_pid, which the F_OFD commands require; a length of 0 reaches to the end of
  // the file however far it grows.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = range.start;
  lock.l_len = range.length;
  return lock;
}

bool SetRecordLock(int fd, ByteRange range, short type) {
  struct flock lock = Describe(range, type);
  int done;
  do {
    done = ::fcntl(fd, F_OFD_SETLK, &lock);
  } while (done != 0 && errno == EINTR);
  return done == 0;
}

// Reads errno, so no other call may come between the failed lock and this one.
LockTry Outcome(bool taken) {
  if (taken) return LockTry::kTaken;
  return errno == EAGAIN || errno == EACCES || errno == EWOULDBLOCK ? LockTry::kBusy
                                                                    : LockTry::kFailed;
}

}  // namespace

LockTry TryRecordLock(int fd, ByteRange range, bool exclusive) {
  return Outcome(SetRecordLock(fd, range, exclusive ? F_WRLCK : F_RDLCK));
}

void ReleaseRecordLock(int fd, ByteRange range) { SetRecordLock(fd, range, F_UNLCK); }

ByteRange ConflictingRecordLock(int fd, ByteRange range, bool exclusive) {
  struct flock lock = Describe(range, exclusive ? F_WRLCK : F_RDLCK);
  if (::fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type == F_UNLCK) return {};
  return {lock.l_start, lock.l_len};
}

LockTry TryFlock(int fd) {
  int done;
  do {
    done = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (done != 0 && errno == EINTR);
  return Outcome(done == 0);
}

void ReleaseFlock(int fd) { ::flock(fd, LOCK_UN); }

}  // namespace hord
