#include "dos/replacing_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_ops.h"
#include "platform/host_open.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

// A file this user may not write is not replaced behind its back: the write in place then
// fails as it always did.
bool MayWrite(const std::string& path) {
  return ::access(path.c_str(), W_OK) == 0 || errno == ENOENT;
}

}  // namespace

ReplacingSave::ReplacingSave(const FileName& name)
    : final_path_(name.HostPath()),
      in_place_(final_path_.empty() || !CanReplaceByRename(final_path_) || !MayWrite(final_path_)),
      pending_(!in_place_) {
  write_path_ = in_place_ ? final_path_ : TemporaryNameBeside(final_path_);
}

ReplacingSave::~ReplacingSave() { Abandon(); }

int ReplacingSave::Create() {
  fd_.Close();
  if (in_place_) {
    // The door's own file: written only when it is regular and not a stranger's link.
    HostOpen opened = CreateOrEmpty(write_path_, FileAccess::kWrite);
    fd_ = std::move(opened.fd);
    return opened.code;
  }
  if (!write_path_.empty()) {
    fd_ = FileDescriptor::Open(write_path_, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  }
  if (!fd_.is_open()) {
    int code = write_path_.empty() ? kPathNotFound : DosCodeForErrno(errno);
    return code == kFileNotFound ? kPathNotFound : code;
  }
  return 0;
}

bool ReplacingSave::WriteAll(std::string_view bytes) {
  return fd_.is_open() &&
         hord::WriteAll(fd_.get(), bytes.data(), bytes.size()).complete(bytes.size());
}

int ReplacingSave::Commit() {
  if (fd_.is_open() && !fd_.Close()) {
    Abandon();
    return kDiskWriteError;
  }
  if (in_place_) return 0;
  if (!SyncFile(write_path_)) {
    Abandon();
    return kDiskWriteError;
  }
  CopyFileAttributes(final_path_, write_path_);
  if (int code = TryRename(write_path_, final_path_); code != 0) {
    Abandon();
    return code;
  }
  pending_ = false;
  SyncFolderOf(final_path_);
  return 0;
}

void ReplacingSave::Abandon() {
  fd_.Close();
  if (pending_) {
    TryErase(write_path_);
    pending_ = false;
  }
}

}  // namespace hord
