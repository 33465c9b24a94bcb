#include "platform/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/runtime_error.h"

namespace hord {
namespace {

std::string FolderOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool CopyContents(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    int saved = errno;
    ::close(in);
    errno = saved;
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    for (ssize_t done = 0; done < got && ok;) {
      ssize_t put = ::write(out, buffer + done, got - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) ok = false;
      else done += put;
    }
    if (!ok) break;
  }
  if (ok && ::fsync(out) != 0) ok = false;
  int saved = errno;
  ::close(in);
  if (::close(out) != 0) ok = false;
  if (!ok) {
    ::unlink(to.c_str());
    errno = saved;
  }
  return ok;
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

void RenameFile(const FileName& from, const FileName& to) {
  std::string target = to.HostPath();
  if (int code = TryRename(from.HostPath(), target); code != 0) {
    RaiseRunTimeError(code, "rename", from.DisplayText());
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
  static std::mt19937 generator(std::random_device{}());
  constexpr int kTries = 1000;
  std::string candidate;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%06x.tmp", static_cast<unsigned>(generator() & 0xFFFFFF));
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

bool SyncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool SyncFolderOf(const std::string& path) {
  int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace hord
