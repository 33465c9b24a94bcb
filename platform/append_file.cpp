/*
 * Opens a file to be written at chosen offsets, or creates it after a model file when it is
 * missing. Whether it was created here steers the rest: Sync then also puts the folder's entry on
 * the disk, and CutBack to length zero removes the file instead of emptying it.
 */
#include "platform/append_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/file_name.h"
#include "platform/file_ops.h"
#include "platform/host_open.h"
#include "platform/replacement_file.h"
#include "platform/runtime_error.h"

namespace hord {

AppendFile::AppendFile(const std::string& path, const struct stat& model,
                       const std::string& model_shown, const std::string& program)
    : path_(path), shown_(FileName::FromHost(path).DisplayText()) {
  HostFile file(FileName::FromHost(path));
  HostOpen opened = file.OpenExisting(FileAccess::kReadWrite);
  if (opened.fd.is_open()) {
    fd_ = std::move(opened.fd);
    size_at_open_ = opened.size;
    return;
  }
  // Only a missing file is created; any other failure is raised, so a file that exists but cannot
  // be opened is not taken for a new one.
  if (opened.code != kFileNotFound) RaiseRunTimeError(opened.code, "open", shown_);
  fd_ = CreateLike(path_, O_RDWR, model, model_shown, program);
  identity_ = IdentityOf(fd_);
  created_ = true;
}

void AppendFile::WriteAt(int64_t offset, const void* data, size_t size) {
  if (!WriteAllAt(fd_.get(), data, size, static_cast<off_t>(offset)).complete(size)) {
    RaiseRunTimeError(kDiskWriteError, "write", shown_);
  }
}

void AppendFile::Sync() {
  if (::fsync(fd_.get()) != 0 || (created_ && !SyncFolderOf(path_))) {
    RaiseRunTimeError(kDiskWriteError, "write", shown_);
  }
}

bool AppendFile::CutBack(int64_t length) {
  if (created_ && length == 0) {
    // The object has no open file from here on: neither WriteAt nor Sync may follow.
    fd_.Close();
    // Only the file made here: a name someone has put another file at stays theirs.
    return !NameLeadsTo(path_, identity_) || TryErase(path_) == 0;
  }
  return ::ftruncate(fd_.get(), static_cast<off_t>(length)) == 0 && ::fsync(fd_.get()) == 0;
}

}  // namespace hord
