// An open file of the file system that opened it, and the loops every read and write of one
// needs: a call may be cut short by a signal (EINTR) or move fewer bytes than asked, and is
// then simply made again.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files/file_result.h"
#include "platform/files/file_system.h"

namespace hord {

// An open descriptor that closes itself, through the file system that opened it, which must
// outlive it. It moves, it is never copied. Not open: every call on it fails with EBADF.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  FileDescriptor(FileSystem& files, int fd) : files_(&files), fd_(fd) {}
  ~FileDescriptor() { (void)Close(); }  // writers sync or close first, and see the result
  FileDescriptor(FileDescriptor&& other) noexcept;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // -1 when not open.
  int get() const { return fd_; }
  // Closing what is not open is no failure; the descriptor is gone afterwards either way.
  FileResult Close();

  // Until all `size` bytes are in, the file ends or an error stops it.
  FileResult ReadFully(void* buffer, size_t size) const;
  FileResult ReadFullyAt(void* buffer, size_t size, off_t offset) const;
  // Until all `size` bytes are out, an error stops it or the host takes nothing more.
  FileResult WriteAll(const void* data, size_t size) const;
  // The same at `offset`, leaving the file position alone.
  FileResult WriteAllAt(const void* data, size_t size, off_t offset) const;

  FileResult Seek(off_t offset, int whence) const;
  FileResult Status(struct stat& info) const;
  FileResult Truncate(off_t length) const;
  FileResult Sync() const;
  FileResult Lock(int operation) const;
  FileResult ChangeMode(mode_t mode) const;
  FileResult ChangeOwner(uid_t owner, gid_t group) const;
  FileResult LockRange(int command, struct flock& range) const;
  FileResult SetLeaseSignal(int signal) const;
  FileResult SetLease(int type) const;
  FileResult GetLease() const;

 private:
  FileSystem* files_ = nullptr;
  int fd_ = -1;
};

// How the file's bytes from an offset compare with bytes in memory.
enum class Comparison {
  kSame,
  kDifferent,  // a byte differs, or the file ends first
  kUnread,     // the host's error stopped a read
};
// Reads a piece at a time: what is compared may be a whole data bank.
Comparison CompareAt(const FileDescriptor& file, off_t offset, const uint8_t* bytes, size_t size);

// The folder part of a host path: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path);
// True when the path leads (through any links) to a folder.
bool IsFolder(FileSystem& files, const std::string& path);

}  // namespace hord
