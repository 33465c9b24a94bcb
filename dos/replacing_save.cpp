#include "dos/replacing_save.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/door_file.h"
#include "platform/files/file_ops.h"
#include "platform/files/whole_write.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

// A file this user may not write is not replaced behind its back: the write in place then
// fails as it always did.
bool MayWrite(FileSystem& files, const std::string& path) {
  FileResult allowed = files.Access(path, W_OK);
  return allowed.ok() || allowed.error == ENOENT;
}

FileResult Failed(const std::string& path, int error_number) {
  int code = path.empty() ? kPathNotFound : DosCodeForErrno(error_number);
  return {0, error_number, code == kFileNotFound ? kPathNotFound : code};
}

FileResult Failed(int code) { return {0, 0, code}; }

}  // namespace

bool SavesInPlace(FileSystem& files, const std::string& path) {
  return path.empty() || !CanReplaceByRename(files, path) || !MayWrite(files, path);
}

void RemoveLeftovers(FileSystem& files, const std::string& path) {
  RemoveLeftTemporaries(files, path);
  std::string unsettled;
  (void)SettleLeftSwaps(files, {path, {}}, unsettled);  // a tidy-up, as the line above
}

ReplacingSave::ReplacingSave(FileSystem& files, const FileName& name)
    : files_(files),
      final_path_(name.HostPath(files)),
      in_place_(SavesInPlace(files, final_path_)) {}

ReplacingSave::~ReplacingSave() { Abandon(); }

FileResult ReplacingSave::Create(FileDescriptor& file) {
  Abandon();
  if (!in_place_) {
    RemoveLeftovers(files_, final_path_);
    if (std::optional<FileResult> created = CreateTemporary(file)) return *created;
    in_place_ = true;  // a rename would hand the file to another owner or group
  }
  return CreateInPlace(file);
}

std::optional<FileResult> ReplacingSave::CreateTemporary(FileDescriptor& file) {
  TemporaryFile temporary;
  if (FileResult created = CreateTemporaryBeside(files_, final_path_, O_WRONLY, temporary);
      created.failed()) {
    return Failed(final_path_, created.error);
  }
  write_path_ = temporary.path;
  temporary_ = IdentityOf(temporary.fd);
  pending_ = true;
  // Tells the saves of other runs that this one is alive: they leave the file alone. A
  // temporary file made a moment ago is locked by nobody else.
  (void)temporary.fd.Lock(LOCK_EX | LOCK_NB);
  struct stat old_file;
  if (files_.PathStatus(final_path_, old_file).failed()) {
    // A new file: it holds no passwords. One left private is only less open than asked.
    (void)temporary.fd.ChangeMode(files_.NewFileMode());
  } else if (!GiveAttributesOf(temporary.fd, old_file).all()) {
    Abandon();
    return std::nullopt;
  }
  file = std::move(temporary.fd);
  return FileResult{};
}

FileResult ReplacingSave::CreateInPlace(FileDescriptor& file) {
  write_path_ = final_path_;
  if (final_path_.empty()) return Failed(final_path_, ENOENT);
  // The old file is written where it is, through the link the door relies on too (one of this
  // user or root); only a missing one is made anew.
  FileResult created = OpenInPlace(files_, final_path_, file);
  if (created.code != kFileNotFound) return created;
  created = CreateNewFile(files_, final_path_, O_RDWR, file, files_.NewFileMode());
  return created.failed() ? Failed(final_path_, created.error) : created;
}

FileResult ReplacingSave::Prepare(FileDescriptor& written) {
  if (!written.is_open() || !pending_) {
    Abandon();
    return Failed(kFileNotOpen);
  }
  if (FileResult synced = written.Sync(); synced.failed()) {
    Abandon();
    return {0, synced.error, kDiskWriteError};
  }
  // A temporary file swapped for another file or a link is never put in the old one's place.
  if (!NameLeadsTo(files_, write_path_, temporary_)) {
    Abandon();
    return Failed(kAccessDenied);
  }
  return {};
}

FileResult ReplacingSave::CommitInPlace(FileDescriptor file, std::string_view text) {
  if (!in_place_ || !file.is_open()) return Failed(kFileNotOpen);
  std::string held;
  if (!ReadWholeFile(file, held)) return Failed(kDiskReadError);
  const Overwrite put = OverwriteWhole(file, text, held);
  torn_ = put == Overwrite::kTorn;
  // A write the host keeps back until the close (NFS) fails there.
  if (FileResult closed = file.Close(); put == Overwrite::kDone && closed.ok()) return {};
  return Failed(kDiskWriteError);
}

FileResult ReplacingSave::Commit(FileDescriptor written) {
  if (in_place_) return Failed(kFileNotOpen);
  if (FileResult prepared = Prepare(written); prepared.failed()) return prepared;
  if (FileResult renamed = TryRename(files_, write_path_, final_path_); renamed.failed()) {
    Abandon();
    return renamed;
  }
  pending_ = false;
  // The new file has the name; a name that may not be on the disk is a failed save all the same.
  if (SyncFolderOf(files_, final_path_).failed()) return Failed(kDiskWriteError);
  return {};  // `written` closes only now: its lock covered the file up to the rename
}

SwapResult ReplacingSave::CommitBySwap(FileDescriptor written, const FileDescriptor& old_file,
                                       const std::function<bool()>& ready) {
  SwapResult result;
  if (FileResult prepared = Prepare(written); prepared.failed()) {
    result.failure = prepared;
    return result;
  }
  // The swap erases the new file itself whenever it does not keep the name.
  pending_ = false;
  result = SwapIn(files_, old_file, written, write_path_, {final_path_, {}}, ready);
  return result;  // `written` closes only now: its lock covered the file up to the swap
}

void ReplacingSave::Abandon() {
  // A tidy-up: a temporary file left is removed by the next save.
  if (pending_ && NameLeadsTo(files_, write_path_, temporary_)) (void)TryErase(files_, write_path_);
  pending_ = false;
}

}  // namespace hord
