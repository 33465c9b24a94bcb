#include "dos/replacing_save.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

HostOpen Failed(const std::string& path, int error_number) {
  HostOpen result;
  result.path = path;
  int code = path.empty() ? kPathNotFound : DosCodeForErrno(error_number);
  result.code = code == kFileNotFound ? kPathNotFound : code;
  return result;
}

}  // namespace

ReplacingSave::ReplacingSave(const FileName& name)
    : final_path_(name.HostPath()),
      in_place_(final_path_.empty() || !CanReplaceByRename(final_path_) || !MayWrite(final_path_)) {
}

ReplacingSave::~ReplacingSave() { Abandon(); }

HostOpen ReplacingSave::Create() {
  Abandon();
  if (!in_place_) {
    RemoveLeftTemporaries(final_path_);
    if (std::optional<HostOpen> created = CreateTemporary()) return std::move(*created);
    in_place_ = true;  // a rename would hand the file to another owner or group
  }
  return CreateInPlace();
}

std::optional<HostOpen> ReplacingSave::CreateTemporary() {
  TemporaryFile temporary = CreateTemporaryBeside(final_path_, O_WRONLY);
  if (!temporary.fd.is_open()) return Failed(final_path_, errno);
  write_path_ = temporary.path;
  temporary_ = IdentityOf(temporary.fd);
  pending_ = true;
  // Tells the saves of other runs that this one is alive: they leave the file alone.
  (void)!::flock(temporary.fd.get(), LOCK_EX | LOCK_NB);
  struct stat old_file;
  if (::stat(final_path_.c_str(), &old_file) != 0) {
    (void)!::fchmod(temporary.fd.get(), UmaskMode());  // a new file: it holds no passwords
  } else if (!GiveAttributesOf(temporary.fd, old_file).all()) {
    Abandon();
    return std::nullopt;
  }
  HostOpen created;
  created.path = write_path_;
  created.fd = std::move(temporary.fd);
  return created;
}

HostOpen ReplacingSave::CreateInPlace() {
  write_path_ = final_path_;
  if (final_path_.empty()) return Failed(final_path_, ENOENT);
  // The old file is written where it is, through the link the door relies on too (one of this
  // user or root); only a missing one is made anew.
  HostOpen created = EmptyInPlace(final_path_);
  if (created.code != kFileNotFound) return created;
  created.fd = CreateNewFile(final_path_, O_WRONLY, UmaskMode());
  if (!created.fd.is_open()) return Failed(final_path_, errno);
  created.code = 0;
  return created;
}

int ReplacingSave::Prepare(FileDescriptor& written) {
  if (!written.is_open() || !pending_) {
    Abandon();
    return kFileNotOpen;
  }
  if (::fsync(written.get()) != 0) {
    Abandon();
    return kDiskWriteError;
  }
  // A temporary file swapped for another file or a link is never put in the old one's place.
  if (!NameLeadsTo(write_path_, temporary_)) {
    Abandon();
    return kAccessDenied;
  }
  return 0;
}

int ReplacingSave::Commit(FileDescriptor written) {
  if (in_place_) return written.Close() ? 0 : kDiskWriteError;
  if (int code = Prepare(written); code != 0) return code;
  if (int code = TryRename(write_path_, final_path_); code != 0) {
    Abandon();
    return code;
  }
  pending_ = false;
  SyncFolderOf(final_path_);
  return 0;  // `written` closes only now: its lock covered the file up to the rename
}

int ReplacingSave::CommitSwapping(FileDescriptor written, const std::function<bool()>& keep) {
  if (in_place_) return written.Close() ? 0 : kDiskWriteError;
  if (int code = Prepare(written); code != 0) return code;
  if (TryExchange(write_path_, final_path_) != 0) {
    if (!keep()) {
      Abandon();
      return kSwappedBack;
    }
    return Commit(std::move(written));
  }
  if (!keep()) {
    // Put back at once: the new file goes with the temporary name.
    if (int code = TryExchange(write_path_, final_path_); code != 0) return code;
    Abandon();
    return kSwappedBack;
  }
  pending_ = false;
  TryErase(write_path_);  // the old file, which nobody holds open
  SyncFolderOf(final_path_);
  return 0;
}

void ReplacingSave::Abandon() {
  if (pending_ && NameLeadsTo(write_path_, temporary_)) TryErase(write_path_);
  pending_ = false;
}

}  // namespace hord
