/*
 * Creates, empties and compares files, working on the open descriptor where it can, so that a
 * check and the step after it concern the same file. Creating and opening report failure as a
 * descriptor that is not open, with the reason in errno. GiveAttributesOf copies owner, group and
 * mode from a model and returns what held, which OwnershipRefusal turns into a message.
 */
#include "platform/new_file.h"

#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

#include <cerrno>

#include "platform/open_checks.h"

namespace hord {
namespace {

std::string GroupName(gid_t gid) {
  if (const group* entry = ::getgrgid(gid)) return entry->gr_name;
  return "group " + std::to_string(gid);
}

}  // namespace

mode_t UmaskMode() {
  // The umask can only be read by setting it; it is put straight back.
  mode_t mask = ::umask(077);
  ::umask(mask);
  // A umask of 022 gives 0644.
  return 0666 & ~mask;
}

// O_EXCL makes any existing name fail with EEXIST, a symbolic link included. The wider mode is set
// afterwards by fchmod, which the umask does not reduce.
FileDescriptor CreateNewFile(const std::string& path, int access_flags, mode_t final_mode) {
  FileDescriptor fd = FileDescriptor::Open(
      path, access_flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateMode);
  if (!fd.is_open() || final_mode == kPrivateMode) return fd;
  if (::fchmod(fd.get(), final_mode) != 0) {
    // unlink may overwrite errno, and the caller needs the reason fchmod failed.
    int error = errno;
    ::unlink(path.c_str());
    errno = error;
    return FileDescriptor();
  }
  return fd;
}

FileDescriptor OpenToEmpty(const std::string& path, int access_flags) {
  // Not blocking: a FIFO in the file's place must not hang the open.
  FileDescriptor fd =
      FileDescriptor::Open(path, access_flags | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (!fd.is_open()) {
    if (errno == ENXIO) errno = EINVAL;  // a FIFO no one reads
    return fd;
  }
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return FileDescriptor();
  // The type is checked before anything is cut, which is why the open does not ask for O_TRUNC.
  if (!S_ISREG(info.st_mode)) {
    errno = EINVAL;
    return FileDescriptor();
  }
  // O_NONBLOCK stays: it changes nothing for a regular file (see host_open.cpp).
  if (info.st_size > 0 && ::ftruncate(fd.get(), 0) != 0) return FileDescriptor();
  return fd;
}

FileIdentity IdentityOf(const FileDescriptor& fd) {
  struct stat info;
  return ::fstat(fd.get(), &info) == 0 ? FileIdentity::Of(info) : FileIdentity();
}

// lstat does not follow links, so a symbolic link to the file does not count as the file.
bool NameLeadsTo(const std::string& path, const FileIdentity& file) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && FileIdentity::Of(info) == file;
}

KeptOwnership GiveAttributesOf(const FileDescriptor& fd, const struct stat& model) {
  // The owner goes before the mode because a change of owner can clear the set-user-ID and
  // set-group-ID bits. Where the pair is refused, the group is tried alone; -1 leaves the owner as
  // it is.
  if (::fchown(fd.get(), model.st_uid, model.st_gid) != 0) {
    (void)!::fchown(fd.get(), static_cast<uid_t>(-1), model.st_gid);
  }
  (void)!::fchmod(fd.get(), model.st_mode & 07777);
  // The answer comes from what the file now has, not from the calls' results. The mode is not part
  // of it.
  struct stat now;
  if (::fstat(fd.get(), &now) != 0) return {false, false};
  return {now.st_uid == model.st_uid, now.st_gid == model.st_gid};
}

std::string OwnershipRefusal(const std::string& replacement, const std::string& shown,
                             const struct stat& model, const KeptOwnership& kept,
                             const std::string& program) {
  std::string lost;
  if (!kept.owner) lost = "the owner " + UserName(model.st_uid);
  if (!kept.group) {
    lost += (lost.empty() ? "the group " : " and the group ") + GroupName(model.st_gid);
  }
  return "Refused: " + replacement + " could not keep " + lost + " of " + shown + " (" + program +
         " runs as " + UserName(::geteuid()) + "). Run it as " + UserName(model.st_uid) +
         " or as root. Nothing was changed.";
}

}  // namespace hord
