#include "dos/replacing_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_ops.h"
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
  if (fd_ >= 0) ::close(fd_);
  fd_ = write_path_.empty()
            ? -1
            : ::open(write_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    int code = write_path_.empty() ? kPathNotFound : DosCodeForErrno(errno);
    return code == kFileNotFound ? kPathNotFound : code;
  }
  return 0;
}

bool ReplacingSave::WriteAll(std::string_view bytes) {
  if (fd_ < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

int ReplacingSave::Commit() {
  if (fd_ >= 0) {
    bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!closed) {
      Abandon();
      return kDiskWriteError;
    }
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
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (pending_) {
    TryErase(write_path_);
    pending_ = false;
  }
}

}  // namespace hord
