#include "platform/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/posix_io.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

bool CopyContents(const std::string& from, const std::string& to) {
  FileDescriptor in = FileDescriptor::Open(from, O_RDONLY | O_CLOEXEC);
  if (!in.is_open()) return false;
  FileDescriptor out = FileDescriptor::Open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (!out.is_open()) return false;
  char buffer[65536];
  int error = 0;
  for (;;) {
    IoResult got = ReadFully(in.get(), buffer, sizeof buffer);
    IoResult put = WriteAll(out.get(), buffer, got.bytes);
    if (got.failed() || !put.complete(got.bytes)) {
      error = got.failed() ? got.error : put.failed() ? put.error : EIO;
      break;
    }
    if (got.bytes < sizeof buffer) break;  // the end of the file
  }
  if (error == 0 && ::fsync(out.get()) != 0) error = errno;
  if (!out.Close() && error == 0) error = errno;
  if (error != 0) {
    ::unlink(to.c_str());
    errno = error;
  }
  return error == 0;
}

// Puts what the descriptor refers to on the disk; a file or, opened so, a folder.
bool SyncPath(const std::string& path, int flags) {
  FileDescriptor fd = FileDescriptor::Open(path, flags | O_CLOEXEC);
  return fd.is_open() && ::fsync(fd.get()) == 0;
}

}  // namespace

int TryErase(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : DosCodeForErrno(errno);
}

int TryRename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : DosCodeForErrno(errno);
}

void EraseFile(const FileName& name) {
  if (int code = TryErase(name.HostPath()); code != 0) {
    RaiseRunTimeError(code, "erase", name.DisplayText());
  }
}

void CopyFileAttributes(const std::string& model, const std::string& target) {
  struct stat info;
  if (::stat(model.c_str(), &info) != 0) return;
  // Owner and group first: changing them may clear the set-id bits that chmod then restores.
  if (::chown(target.c_str(), info.st_uid, info.st_gid) != 0) {
    (void)!::chown(target.c_str(), static_cast<uid_t>(-1), info.st_gid);
  }
  (void)!::chmod(target.c_str(), info.st_mode & 07777);
}

bool CanReplaceByRename(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISREG(info.st_mode) || info.st_nlink != 1) return false;
  return ::access(FolderOf(path).c_str(), W_OK | X_OK) == 0;
}

std::string TemporaryNameBeside(const std::string& path) {
  std::mt19937 generator(std::random_device{}());
  constexpr int kTries = 1000;
  std::string candidate;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%06x.tmp",
                  static_cast<unsigned>(generator() & 0xFFFFFF));
    candidate = path + suffix;
    // A name that cannot even be looked up (a missing folder, a name too long) is as good as
    // free: the create that follows reports why it fails.
    struct stat info;
    if (::lstat(candidate.c_str(), &info) != 0) return candidate;
  }
  return candidate;
}

bool LinkOrCopy(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) == 0) return true;
  if (errno == EEXIST) return false;
  return CopyContents(from, to);
}

bool SyncFile(const std::string& path) { return SyncPath(path, O_RDONLY); }

bool SyncFolderOf(const std::string& path) {
  return SyncPath(FolderOf(path), O_RDONLY | O_DIRECTORY);
}

}  // namespace hord
