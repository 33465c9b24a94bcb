// The file system the programs use: every call on files and folders goes through one of these,
// handed down from the program's `Host`. `RealFileSystem` makes the calls on this host; tests
// wrap it to count the calls, fail any one of them, or cut the power.
//
// Each method is one call of the host's, answered as the host answers it: a read or write may
// move fewer bytes than asked, and one cut short by a signal fails with EINTR (the loops of
// `FileDescriptor` go on after both). Nothing answers -1 and leaves errno to be asked: the
// error is in the result. To give the programs a new call, add a method here, make it in
// `RealFileSystem` and forward it in `FileSystemWrapper`.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/file_result.h"

namespace hord {

class FileDescriptor;

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // open(2): `fd` gets the new descriptor. `Open` below is what the programs call.
  virtual FileResult OpenDescriptor(const std::string& path, int flags, mode_t mode, int& fd) = 0;
  // The descriptor is gone afterwards whatever the answer.
  virtual FileResult Close(int fd) = 0;

  // Calls on an open descriptor. A read or write moves `moved` bytes; a seek answers the
  // offset reached in `moved`.
  virtual FileResult Read(int fd, void* buffer, size_t size) = 0;
  virtual FileResult ReadAt(int fd, void* buffer, size_t size, off_t offset) = 0;
  virtual FileResult Write(int fd, const void* data, size_t size) = 0;
  virtual FileResult WriteAt(int fd, const void* data, size_t size, off_t offset) = 0;
  virtual FileResult Seek(int fd, off_t offset, int whence) = 0;
  virtual FileResult Status(int fd, struct stat& info) = 0;
  virtual FileResult Truncate(int fd, off_t length) = 0;
  // Puts what was written on the disk; on a folder's descriptor, its entries.
  virtual FileResult Sync(int fd) = 0;
  // flock(2): LOCK_EX, LOCK_SH, LOCK_UN, with LOCK_NB not to wait.
  virtual FileResult Lock(int fd, int operation) = 0;
  virtual FileResult ChangeMode(int fd, mode_t mode) = 0;
  virtual FileResult ChangeOwner(int fd, uid_t owner, gid_t group) = 0;
  // fcntl(2) on open-file-description record locks: F_OFD_SETLK, F_OFD_SETLKW, F_OFD_GETLK
  // (which answers in `range`).
  virtual FileResult LockRange(int fd, int command, struct flock& range) = 0;
  // fcntl(2) F_SETSIG: the signal that tells of a lease break.
  virtual FileResult SetLeaseSignal(int fd, int signal) = 0;
  // F_SETLEASE with F_WRLCK, F_RDLCK or F_UNLCK; F_GETLEASE answers the type in `moved`.
  virtual FileResult SetLease(int fd, int type) = 0;
  virtual FileResult GetLease(int fd) = 0;

  // Calls on names.
  // stat(2), through links.
  virtual FileResult PathStatus(const std::string& path, struct stat& info) = 0;
  // lstat(2): the entry itself, a link not followed.
  virtual FileResult EntryStatus(const std::string& path, struct stat& info) = 0;
  // access(2) with R_OK, W_OK, X_OK, as the real user.
  virtual FileResult Access(const std::string& path, int mode) = 0;
  virtual FileResult Rename(const std::string& from, const std::string& to) = 0;
  virtual FileResult Link(const std::string& from, const std::string& to) = 0;
  // renameat2(2) with RENAME_EXCHANGE: the two names swap their files in one step.
  virtual FileResult Exchange(const std::string& one, const std::string& other) = 0;
  virtual FileResult Erase(const std::string& path) = 0;
  // The names in a folder, "." and ".." left out, in the host's order.
  virtual FileResult ListFolder(const std::string& path, std::vector<std::string>& names) = 0;
  virtual FileResult MakeFolder(const std::string& path, mode_t mode) = 0;
  // The path with every link followed and "." and ".." taken out (realpath(3)).
  virtual FileResult RealPath(const std::string& path, std::string& resolved) = 0;
  // statx(2) of the entry itself (a link not followed): `moved` 1 when it is the root of a
  // mount (a file or folder mounted at that name), 0 when not; ENOTSUP where the host cannot
  // tell.
  virtual FileResult MountRoot(const std::string& path) = 0;

  // The permission bits a new file that holds no secret gets: what the umask, read once at the
  // program's start, leaves of 0666, as any other program would give it.
  virtual mode_t NewFileMode() const = 0;

  // The open the programs make: the descriptor is owned by `file`, which makes its calls
  // through this file system.
  FileResult Open(const std::string& path, int flags, mode_t mode, FileDescriptor& file);
  FileResult Open(const std::string& path, int flags, FileDescriptor& file) {
    return Open(path, flags, 0, file);
  }
};

// Forwards every call to another file system; a test derives from it and overrides the calls
// it wants to change.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}
  FileSystem& target() { return target_; }

  FileResult OpenDescriptor(const std::string& path, int flags, mode_t mode, int& fd) override {
    return target_.OpenDescriptor(path, flags, mode, fd);
  }
  FileResult Close(int fd) override { return target_.Close(fd); }
  FileResult Read(int fd, void* buffer, size_t size) override {
    return target_.Read(fd, buffer, size);
  }
  FileResult ReadAt(int fd, void* buffer, size_t size, off_t offset) override {
    return target_.ReadAt(fd, buffer, size, offset);
  }
  FileResult Write(int fd, const void* data, size_t size) override {
    return target_.Write(fd, data, size);
  }
  FileResult WriteAt(int fd, const void* data, size_t size, off_t offset) override {
    return target_.WriteAt(fd, data, size, offset);
  }
  FileResult Seek(int fd, off_t offset, int whence) override {
    return target_.Seek(fd, offset, whence);
  }
  FileResult Status(int fd, struct stat& info) override { return target_.Status(fd, info); }
  FileResult Truncate(int fd, off_t length) override { return target_.Truncate(fd, length); }
  FileResult Sync(int fd) override { return target_.Sync(fd); }
  FileResult Lock(int fd, int operation) override { return target_.Lock(fd, operation); }
  FileResult ChangeMode(int fd, mode_t mode) override { return target_.ChangeMode(fd, mode); }
  FileResult ChangeOwner(int fd, uid_t owner, gid_t group) override {
    return target_.ChangeOwner(fd, owner, group);
  }
  FileResult LockRange(int fd, int command, struct flock& range) override {
    return target_.LockRange(fd, command, range);
  }
  FileResult SetLeaseSignal(int fd, int signal) override {
    return target_.SetLeaseSignal(fd, signal);
  }
  FileResult SetLease(int fd, int type) override { return target_.SetLease(fd, type); }
  FileResult GetLease(int fd) override { return target_.GetLease(fd); }
  FileResult PathStatus(const std::string& path, struct stat& info) override {
    return target_.PathStatus(path, info);
  }
  FileResult EntryStatus(const std::string& path, struct stat& info) override {
    return target_.EntryStatus(path, info);
  }
  FileResult Access(const std::string& path, int mode) override {
    return target_.Access(path, mode);
  }
  FileResult Rename(const std::string& from, const std::string& to) override {
    return target_.Rename(from, to);
  }
  FileResult Link(const std::string& from, const std::string& to) override {
    return target_.Link(from, to);
  }
  FileResult Exchange(const std::string& one, const std::string& other) override {
    return target_.Exchange(one, other);
  }
  FileResult Erase(const std::string& path) override { return target_.Erase(path); }
  FileResult ListFolder(const std::string& path, std::vector<std::string>& names) override {
    return target_.ListFolder(path, names);
  }
  FileResult MakeFolder(const std::string& path, mode_t mode) override {
    return target_.MakeFolder(path, mode);
  }
  FileResult RealPath(const std::string& path, std::string& resolved) override {
    return target_.RealPath(path, resolved);
  }
  FileResult MountRoot(const std::string& path) override { return target_.MountRoot(path); }
  mode_t NewFileMode() const override { return target_.NewFileMode(); }

 private:
  FileSystem& target_;
};

}  // namespace hord
