/*
 * Writes to, checks and fills descriptors by calling the host directly, trying again when a signal
 * interrupts a write or a poll.
 */
#include "platform/files/standard_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace hord {

FileResult WriteAll(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  FileResult result;
  while (static_cast<size_t>(result.moved) < size) {
    ssize_t moved = ::write(fd, bytes + result.moved, size - static_cast<size_t>(result.moved));
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) result.error = errno;
    // A write of 0 bytes also stops the loop, with no error set, so callers must compare `moved`
    // with `size`.
    if (moved <= 0) break;
    result.moved += moved;
  }
  return result;
}

bool WriterSeesNoReader(int fd) {
  struct pollfd watched = {fd, POLLOUT, 0};
  int ready;
  do {
    ready = ::poll(&watched, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (watched.revents & POLLERR) != 0;
}

void FillClosedDescriptor(int fd) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  // open may land on `fd` itself, the lowest free number; closing it then would undo the work.
  if (null >= 0 && null != fd) {
    ::dup2(null, fd);
    ::close(null);
  }
}

}  // namespace hord
