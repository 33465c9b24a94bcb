/*
 * Opens or creates a file to be added to, and lets a run check, write, sync and take back what it
 * added. The constructor settles which of the two it was, and `created_` then decides whether Sync
 * also covers the folder and whether CutBack may erase. Writes and comparisons go by offset, so
 * the caller keeps track of where the end is.
 */
#include "platform/files/append_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/files/busy_file_waits.h"
#include "platform/files/file_name.h"
#include "platform/files/file_ops.h"
#include "platform/files/host_open.h"
#include "platform/files/open_checks.h"
#include "platform/files/replacement_file.h"
#include "platform/runtime_error.h"

namespace hord {

AppendFile::AppendFile(FileSystem& files, const std::string& path, const struct stat& model,
                       const std::string& model_shown, const std::string& program)
    : files_(files), path_(path), shown_(FileName::FromHost(path).DisplayText()) {
  HostFile file(files_, FileName::FromHost(path));
  // On success `moved` carries the size of the file, which is kept below as the length to cut back
  // to.
  FileResult opened = file.OpenExisting(FileAccess::kReadWrite, fd_);
  if (fd_.is_open()) {
    RefuseStrangersFile(model, model_shown);
    size_at_open_ = opened.moved;
    return;
  }
  // Only a missing file leads on to a new one; after any other failure, creating would hide the
  // real reason.
  if (opened.code != kFileNotFound) RaiseFailedOpen(opened, shown_);
  fd_ = CreateLike(files_, path_, O_RDWR, model, model_shown, program);
  identity_ = IdentityOf(fd_);
  created_ = true;
}

void AppendFile::RefuseStrangersFile(const struct stat& model, const std::string& model_shown) {
  struct stat info;
  // Looks at the open descriptor and not the path, so the file checked is the one that will be
  // written, even if the name is given to another meanwhile.
  if (FileResult looked = fd_.Status(info); looked.failed()) {
    RaiseRunTimeError(DosCodeForErrno(looked.error), "open", shown_);
  }
  RefuseSecondNames(shown_, info, "Only a file of one name is added to.");
  if (info.st_uid == model.st_uid || info.st_uid == ::geteuid()) return;
  throw UnsafeFile(shown_,
                   "belongs to " + UserName(info.st_uid) + ", not to the owner of " + model_shown +
                       " (" + UserName(model.st_uid) + ")",
                   "Only a file of that owner is added to.");
}

bool AppendFile::Holds(int64_t offset, const std::vector<uint8_t>& bytes) const {
  return CompareAt(fd_, static_cast<off_t>(offset), bytes.data(), bytes.size()) ==
         Comparison::kSame;
}

void AppendFile::WriteAt(int64_t offset, const void* data, size_t size) {
  if (!fd_.WriteAllAt(data, size, static_cast<off_t>(offset)).complete(size)) {
    RaiseRunTimeError(kDiskWriteError, "write", shown_);
  }
}

void AppendFile::Sync() {
  // A new file needs its folder entry on the disk too, or a crash could leave the data without a
  // name.
  if (fd_.Sync().failed() || (created_ && SyncFolderOf(files_, path_).failed())) {
    RaiseRunTimeError(kDiskWriteError, "write", shown_);
  }
}

bool AppendFile::CutBack(int64_t length) {
  // The descriptor stays closed after this, so the object can write no more.
  if (created_ && length == 0) {
    (void)fd_.Close();  // the file goes
    // Only the file made here: a name someone has put another file at stays theirs.
    return !NameLeadsTo(files_, path_, identity_) || TryErase(files_, path_).ok();
  }
  // The cut is synced as well; otherwise a crash could bring the added bytes back.
  return fd_.Truncate(static_cast<off_t>(length)).ok() && fd_.Sync().ok();
}

}  // namespace hord
