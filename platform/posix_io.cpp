#include "platform/posix_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace hord {
namespace {

// Calls `step(done)` for the part not yet moved until it is all moved, the host answers 0
// (the end of a file, or a write that takes nothing) or an error other than EINTR.
template <typename Step>
IoResult Loop(size_t size, Step step) {
  IoResult result;
  while (result.bytes < size) {
    ssize_t moved = step(result.bytes);
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) result.error = errno;
    if (moved <= 0) break;
    result.bytes += static_cast<size_t>(moved);
  }
  return result;
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

FileDescriptor FileDescriptor::Open(const std::string& path, int flags, mode_t mode) {
  return FileDescriptor(::open(path.c_str(), flags, mode));
}

bool FileDescriptor::Close() {
  if (fd_ < 0) return true;
  // The descriptor is gone after close(2) whatever it answers, so it is never retried.
  bool closed = ::close(fd_) == 0;
  fd_ = -1;
  return closed;
}

int FileDescriptor::Release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

IoResult WriteAll(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  return Loop(size, [&](size_t done) { return ::write(fd, bytes + done, size - done); });
}

IoResult WriteAllAt(int fd, const void* data, size_t size, off_t offset) {
  const char* bytes = static_cast<const char*>(data);
  return Loop(size, [&](size_t done) {
    return ::pwrite(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
  });
}

IoResult ReadFully(int fd, void* buffer, size_t size) {
  char* bytes = static_cast<char*>(buffer);
  return Loop(size, [&](size_t done) { return ::read(fd, bytes + done, size - done); });
}

IoResult ReadFullyAt(int fd, void* buffer, size_t size, off_t offset) {
  char* bytes = static_cast<char*>(buffer);
  return Loop(size, [&](size_t done) {
    return ::pread(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
  });
}

void FillClosedDescriptor(int fd) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0 && null != fd) {
    ::dup2(null, fd);
    ::close(null);
  }
}

std::string FolderOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace hord
