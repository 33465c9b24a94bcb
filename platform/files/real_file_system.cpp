/*
 * Passes file operations on to the host's system calls and turns their answers into a
 * `FileResult`: success, a count or position in `moved`, or the errno of the failure. Nothing is
 * retried here: a short read or write and an interrupted call go back to the caller as they are.
 * Descriptors are bare numbers that this layer does not keep track of, so closing them is up to
 * the caller.
 */
#include "platform/files/real_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace hord {
namespace {

// The answer of a call that returns 0 or -1.
FileResult Done(int answer) { return answer == 0 ? FileResult{} : FileResult::Failed(errno); }

// The answer of a call that returns a count or -1.
FileResult Moved(ssize_t answer) {
  // 0 is a success too: for a read it means the end of the file.
  return answer >= 0 ? FileResult::Moved(answer) : FileResult::Failed(errno);
}

}  // namespace

FileResult RealFileSystem::OpenDescriptor(const std::string& path, int flags, mode_t mode,
                                          int& fd) {
  // The mode matters only when the flags create a file, and the umask is taken off it. After a
  // failure `fd` is -1.
  fd = ::open(path.c_str(), flags, mode);
  return fd >= 0 ? FileResult{} : FileResult::Failed(errno);
}

// Linux gives the number free even when close answers EINTR. A failed close must not be repeated:
// the number may belong to another file by then.
FileResult RealFileSystem::Close(int fd) { return Done(::close(fd)); }

FileResult RealFileSystem::Read(int fd, void* buffer, size_t size) {
  return Moved(::read(fd, buffer, size));
}

// The descriptor's own position is neither used nor moved.
FileResult RealFileSystem::ReadAt(int fd, void* buffer, size_t size, off_t offset) {
  return Moved(::pread(fd, buffer, size, offset));
}

FileResult RealFileSystem::Write(int fd, const void* data, size_t size) {
  return Moved(::write(fd, data, size));
}

// On Linux a descriptor opened with O_APPEND writes at the end here too, whatever the offset.
FileResult RealFileSystem::WriteAt(int fd, const void* data, size_t size, off_t offset) {
  return Moved(::pwrite(fd, data, size, offset));
}

// `moved` is the new position from the start of the file, so a seek of 0 from SEEK_END answers
// with the size.
FileResult RealFileSystem::Seek(int fd, off_t offset, int whence) {
  off_t reached = ::lseek(fd, offset, whence);
  return reached >= 0 ? FileResult::Moved(reached) : FileResult::Failed(errno);
}

FileResult RealFileSystem::Status(int fd, struct stat& info) { return Done(::fstat(fd, &info)); }

// A length beyond the end makes the file longer, and the added bytes read as zeros.
FileResult RealFileSystem::Truncate(int fd, off_t length) { return Done(::ftruncate(fd, length)); }

FileResult RealFileSystem::Sync(int fd) { return Done(::fsync(fd)); }

// This lock belongs to the open file, not to the process: a second open of the same file in this
// process competes with it.
FileResult RealFileSystem::Lock(int fd, int operation) { return Done(::flock(fd, operation)); }

FileResult RealFileSystem::ChangeMode(int fd, mode_t mode) { return Done(::fchmod(fd, mode)); }

FileResult RealFileSystem::ChangeOwner(int fd, uid_t owner, gid_t group) {
  return Done(::fchown(fd, owner, group));
}

// `range` is not const because F_GETLK writes the lock in the way into it.
FileResult RealFileSystem::LockRange(int fd, int command, struct flock& range) {
  return Done(::fcntl(fd, command, &range));
}

FileResult RealFileSystem::SetLeaseSignal(int fd, int signal) {
  return Done(::fcntl(fd, F_SETSIG, signal));
}

// F_UNLCK gives the lease up. A write lease is refused with EAGAIN while the file is open anywhere
// else.
FileResult RealFileSystem::SetLease(int fd, int type) {
  return Done(::fcntl(fd, F_SETLEASE, type));
}

FileResult RealFileSystem::GetLease(int fd) {
  const int type = ::fcntl(fd, F_GETLEASE);
  // The lease type is the answer, and no lease is F_UNLCK, not 0: F_RDLCK has the value 0 on
  // common Linux hosts.
  return type >= 0 ? FileResult::Moved(type) : FileResult::Failed(errno);
}

FileResult RealFileSystem::PathStatus(const std::string& path, struct stat& info) {
  return Done(::stat(path.c_str(), &info));
}

// Shows a symbolic link itself, where `PathStatus` shows the file it leads to.
FileResult RealFileSystem::EntryStatus(const std::string& path, struct stat& info) {
  return Done(::lstat(path.c_str(), &info));
}

// access judges by the real user, an open by the effective one, so the two can differ in a set-id
// program.
FileResult RealFileSystem::Access(const std::string& path, int mode) {
  return Done(::access(path.c_str(), mode));
}

// Replaces an existing `to` in one step, whereas `Link` fails with EEXIST when that name is taken.
FileResult RealFileSystem::Rename(const std::string& from, const std::string& to) {
  return Done(::rename(from.c_str(), to.c_str()));
}

FileResult RealFileSystem::Link(const std::string& from, const std::string& to) {
  return Done(::link(from.c_str(), to.c_str()));
}

// Both names must exist. They swap in one step, so neither is missing at any moment.
FileResult RealFileSystem::Exchange(const std::string& one, const std::string& other) {
  return Done(::renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE));
}

// Takes away the name only; the file lives on while a descriptor or another name still holds it.
FileResult RealFileSystem::Erase(const std::string& path) { return Done(::unlink(path.c_str())); }

FileResult RealFileSystem::ListFolder(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  DIR* listing = ::opendir(path.c_str());
  if (listing == nullptr) return FileResult::Failed(errno);
  // readdir returns null both at the end and on a failure; only an errno cleared beforehand tells
  // them apart.
  errno = 0;
  while (const dirent* entry = ::readdir(listing)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  // Saved first, as closedir may change errno. After a failure `names` still holds the entries
  // read until then.
  const int error = errno;
  ::closedir(listing);
  return error == 0 ? FileResult{} : FileResult::Failed(error);
}

FileResult RealFileSystem::MakeFolder(const std::string& path, mode_t mode) {
  return Done(::mkdir(path.c_str(), mode));
}

FileResult RealFileSystem::MountRoot(const std::string& path) {
  struct statx info {};
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &info) != 0) {
    return FileResult::Failed(errno);
  }
  // The mask tells whether this host reports the attribute at all. Without this test a host that
  // cannot tell would seem to answer 0, not a mount root.
  if ((info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) == 0) return FileResult::Failed(ENOTSUP);
  return FileResult::Moved((info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0 ? 1 : 0);
}

FileResult RealFileSystem::RealPath(const std::string& path, std::string& resolved) {
  // realpath needs room for PATH_MAX bytes. `resolved` is set only on success.
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) == nullptr) return FileResult::Failed(errno);
  resolved = buffer;
  return {};
}

}  // namespace hord
