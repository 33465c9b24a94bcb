#include "platform/record_appender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_name.h"
#include "platform/host_open.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

// Waits for the lock (or lets it go, F_UNLCK); false with errno set when the host refused.
bool SetWaitingLock(int fd, short type, off_t start, off_t length) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = length;
  range.l_pid = 0;  // open-file-description locks name no process
  int result;
  do {
    result = ::fcntl(fd, F_OFD_SETLKW, &range);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

RecordAppender::RecordAppender(const std::string& path, size_t record_size)
    : shown_(FileName::FromHost(path).DisplayText()), record_size_(record_size) {
  HostFile file(FileName::FromHost(path));
  HostOpen opened = file.OpenExisting(FileAccess::kReadWrite);
  if (!opened.fd.is_open()) RaiseRunTimeError(opened.code, "open", shown_);
  fd_ = std::move(opened.fd);
}

RecordAppender::~RecordAppender() { Unlock(); }

void RecordAppender::Unlock() {
  if (locked_at_ < 0) return;
  SetWaitingLock(fd_.get(), F_UNLCK, locked_at_, static_cast<off_t>(record_size_));
  locked_at_ = -1;
}

int64_t RecordAppender::LockEnd() {
  const off_t size = static_cast<off_t>(record_size_);
  for (;;) {
    struct stat before;
    if (::fstat(fd_.get(), &before) != 0) RaiseRunTimeError(DosCodeForErrno(errno), "open", shown_);
    if (before.st_size % size != 0) return -1;
    if (!SetWaitingLock(fd_.get(), F_WRLCK, before.st_size, size)) {
      RaiseRunTimeError(DosCodeForErrno(errno), "lock", shown_);
    }
    locked_at_ = before.st_size;
    struct stat after;
    if (::fstat(fd_.get(), &after) != 0) RaiseRunTimeError(DosCodeForErrno(errno), "open", shown_);
    if (after.st_size == before.st_size) return before.st_size / size;
    Unlock();  // it grew while we waited: the end is further on
  }
}

void RecordAppender::Read(int64_t index, void* record) {
  const off_t at = static_cast<off_t>(index) * static_cast<off_t>(record_size_);
  if (!ReadFullyAt(fd_.get(), record, record_size_, at).complete(record_size_)) {
    RaiseRunTimeError(kDiskReadError, "read", shown_);
  }
}

void RecordAppender::WriteAtEnd(const void* record) {
  const bool written =
      WriteAllAt(fd_.get(), record, record_size_, locked_at_).complete(record_size_) &&
      ::fsync(fd_.get()) == 0;
  if (!written) {
    // No torn record is left for the door to read; but a record someone appended behind it
    // meanwhile stays.
    struct stat now;
    if (::fstat(fd_.get(), &now) == 0 &&
        now.st_size <= locked_at_ + static_cast<off_t>(record_size_) &&
        ::ftruncate(fd_.get(), locked_at_) == 0) {
      ::fsync(fd_.get());
    }
    Unlock();
    RaiseRunTimeError(kDiskWriteError, "write", shown_);
  }
  Unlock();
}

}  // namespace hord
