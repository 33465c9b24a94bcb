#include "platform/host_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime_error.h"

namespace hord {
namespace {

int Flags(FileAccess access) {
  switch (access) {
    case FileAccess::kRead:
      return O_RDONLY;
    case FileAccess::kWrite:
      return O_WRONLY;
    case FileAccess::kReadWrite:
      return O_RDWR;
  }
  return O_RDONLY;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A missing entry is "file not found" only when the folder it should be in exists.
int OpenFailureCode(const std::string& path, int error_number) {
  int code = DosCodeForErrno(error_number);
  if (code == kFileNotFound && !IsFolder(FolderOf(path))) code = kPathNotFound;
  return code;
}

}  // namespace

HostOpen OpenExisting(const FileName& name, FileAccess access) {
  HostOpen result;
  result.path = name.LiteralPath();
  if (result.path.empty()) {
    result.code = kFileNotFound;
    return result;
  }
  const int flags = Flags(access) | O_CLOEXEC;
  result.fd = ::open(result.path.c_str(), flags);
  if (result.fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    std::string resolved = name.HostPath();
    if (resolved != result.path) {
      result.path = resolved;
      result.fd = ::open(result.path.c_str(), flags);
    }
  }
  if (result.fd < 0) {
    result.code = OpenFailureCode(result.path, errno);
    return result;
  }
  struct stat info;
  if (::fstat(result.fd, &info) != 0 || S_ISDIR(info.st_mode)) {  // DOS opens no folder as a file
    ::close(result.fd);
    result.fd = -1;
    result.code = kAccessDenied;
  }
  return result;
}

HostOpen CreateOrEmpty(const std::string& path, FileAccess access) {
  HostOpen result;
  result.path = path;
  if (path.empty()) {
    result.code = kPathNotFound;
    return result;
  }
  result.fd = ::open(path.c_str(), Flags(access) | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (result.fd < 0) {
    int code = OpenFailureCode(path, errno);
    if (code == kFileNotFound) code = kPathNotFound;  // creating: only a folder can be missing
    if (code == kDiskWriteError) code = kAccessDenied;
    result.code = code;
  }
  return result;
}

}  // namespace hord
