// The host's file descriptors and the loops every read and write of one needs: a call may be
// cut short by a signal (EINTR) or move fewer bytes than asked, and is then simply made again.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace hord {

// An open file descriptor that closes itself. It moves, it is never copied.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  // Not open, with errno set, when the host refused.
  static FileDescriptor Open(const std::string& path, int flags, mode_t mode = 0);

  bool is_open() const { return fd_ >= 0; }
  // -1 when not open; host calls on it then fail with EBADF.
  int get() const { return fd_; }
  // False, with errno set, when the host reported a failure; closing what is not open is no
  // failure.
  bool Close();

 private:
  int Release();

  int fd_ = -1;
};

// What a loop moved, and the errno that stopped it (0 when none did).
struct IoResult {
  size_t bytes = 0;
  int error = 0;
  bool failed() const { return error != 0; }
  // Every byte asked for moved, and nothing failed.
  bool complete(size_t asked) const { return error == 0 && bytes == asked; }
};

// Writes until all `size` bytes are out, an error stops it, or the host takes nothing more.
// Async-signal-safe: it calls nothing but write(2).
IoResult WriteAll(int fd, const void* data, size_t size);
// The same at `offset`, leaving the file position alone.
IoResult WriteAllAt(int fd, const void* data, size_t size, off_t offset);
// Reads until `size` bytes are in, the file ends or an error stops it.
IoResult ReadFully(int fd, void* buffer, size_t size);
IoResult ReadFullyAt(int fd, void* buffer, size_t size, off_t offset);

// Puts /dev/null on a standard descriptor the caller left closed, so that the first file
// opened does not take its number and the lines meant for the stream end up in that file.
void FillClosedDescriptor(int fd);

// The folder part of a host path: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path);
// True when the path leads (through any links) to a folder.
bool IsFolder(const std::string& path);

}  // namespace hord
