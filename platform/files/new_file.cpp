/*
 * Makes, empties and compares files through their descriptors, so that a name changed by someone
 * else between two steps does not redirect the work. Creating and emptying leave `file` closed
 * after a failure past the open. Replacing a file takes two steps: the new file is given the old
 * one's attributes, and what was not kept is then put into the words of a refusal.
 */
#include "platform/files/new_file.h"

#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/open_checks.h"

namespace hord {
namespace {

std::string GroupName(gid_t gid) {
  // The entry lies in storage that the next group lookup may overwrite, so the name is copied out
  // at once.
  if (const group* entry = ::getgrgid(gid)) return entry->gr_name;
  return "group " + std::to_string(gid);
}

}  // namespace

FileResult CreateNewFile(FileSystem& files, const std::string& path, int access_flags,
                         FileDescriptor& file, mode_t final_mode) {
  FileResult created = files.Open(path, access_flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                  kPrivateMode, file);
  // The mode given to an open is cut by the umask, that of a ChangeMode is not: 0664 arrives whole
  // even under a umask of 022.
  if (created.failed() || final_mode == kPrivateMode) return created;
  if (FileResult changed = file.ChangeMode(final_mode); changed.failed()) {
    (void)file.Close();       // nothing written
    (void)files.Erase(path);  // the mode's failure is the one to report
    return changed;
  }
  return created;
}

FileResult OpenToEmpty(FileSystem& files, const std::string& path, int access_flags,
                       FileDescriptor& file) {
  // Not blocking: a FIFO in the file's place must not hang the open.
  FileResult opened =
      files.Open(path, access_flags | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, file);
  if (opened.failed()) {
    // The same code as for a FIFO that did open and is caught by the type check below.
    if (opened.error == ENXIO) opened.error = EINVAL;  // a FIFO no one reads
    return opened;
  }
  // The descriptor is looked at, not the name, so the file checked is the file emptied. No O_TRUNC
  // is added to the open, since it would act before this check.
  struct stat info;
  FileResult looked = file.Status(info);
  if (looked.ok() && !S_ISREG(info.st_mode)) looked = FileResult::Failed(EINVAL);
  // O_NONBLOCK stays: it changes nothing for a regular file (see host_open.cpp).
  if (looked.ok() && info.st_size > 0) looked = file.Truncate(0);
  if (looked.failed()) (void)file.Close();  // nothing written yet
  return looked;
}

FileIdentity IdentityOf(const FileDescriptor& fd) {
  struct stat info;
  return fd.Status(info).ok() ? FileIdentity::Of(info) : FileIdentity();
}

bool NameLeadsTo(FileSystem& files, const std::string& path, const FileIdentity& file) {
  struct stat info;
  return files.EntryStatus(path, info).ok() && FileIdentity::Of(info) == file;
}

KeptOwnership GiveAttributesOf(const FileDescriptor& fd, const struct stat& model) {
  // Owner and group are refused together when the owner may not be given; the second call leaves
  // the owner alone (-1), as a user may still give a file to a group of their own.
  if (fd.ChangeOwner(model.st_uid, model.st_gid).failed()) {
    (void)fd.ChangeOwner(static_cast<uid_t>(-1), model.st_gid);  // looked at below too
  }
  (void)fd.ChangeMode(model.st_mode & 07777);  // what was kept is looked at below
  struct stat now;
  // The status decides, not the answers of the calls: a refused change counts as kept when the
  // file had that owner already. No status counts as nothing kept.
  if (fd.Status(now).failed()) return {false, false};
  return {now.st_uid == model.st_uid, now.st_gid == model.st_gid};
}

std::string OwnershipRefusal(const std::string& replacement, const std::string& shown,
                             const struct stat& model, const KeptOwnership& kept,
                             const std::string& program) {
  // Expects at least one of the two to be lost. Both lost reads "the owner anna and the group
  // staff".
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
