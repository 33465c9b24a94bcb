#include "platform/host_open.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/new_file.h"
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

// A missing entry is "file not found" only when the folder it should be in exists.
int OpenFailureCode(const std::string& path, int error_number) {
  int code = DosCodeForErrno(error_number);
  if (code == kFileNotFound && !IsFolder(FolderOf(path))) code = kPathNotFound;
  return code;
}

bool NothingThere(int error_number) { return error_number == ENOENT || error_number == ENOTDIR; }

// One open at one path. The one status query both refuses a folder, as DOS opens none as a
// file, and gives the size.
HostOpen OpenAt(const std::string& path, FileAccess access, int& error_number) {
  HostOpen result;
  result.path = path;
  result.fd = FileDescriptor::Open(path, Flags(access) | O_CLOEXEC);
  if (!result.fd.is_open()) {
    error_number = errno;
    result.code = OpenFailureCode(path, error_number);
    return result;
  }
  error_number = 0;
  struct stat info;
  if (::fstat(result.fd.get(), &info) != 0 || S_ISDIR(info.st_mode)) {
    result.fd.Close();
    result.code = kAccessDenied;
    return result;
  }
  result.size = static_cast<int64_t>(info.st_size);
  return result;
}

// The name as written first, and the lookup that ignores case (a scan of folders) only when
// that finds nothing.
HostOpen OpenByName(const FileName& name, FileAccess access) {
  const std::string literal = name.LiteralPath();
  if (literal.empty()) {
    HostOpen result;
    result.code = kFileNotFound;
    return result;
  }
  int error_number = 0;
  HostOpen opened = OpenAt(literal, access, error_number);
  if (NothingThere(error_number)) {
    std::string resolved = ResolveHostPath(literal);
    if (resolved != literal) opened = OpenAt(resolved, access, error_number);
  }
  return opened;
}

}  // namespace

HostOpen HostFile::OpenExisting(FileAccess access) {
  if (!found_.empty()) {
    int error_number = 0;
    HostOpen opened = OpenAt(found_, access, error_number);
    if (!NothingThere(error_number)) return opened;
    found_.clear();  // moved or removed: look the name up again
  }
  HostOpen opened = OpenByName(name_, access);
  if (opened.fd.is_open()) found_ = opened.path;
  return opened;
}

HostOpen HostFile::CreateOrEmpty(FileAccess access, mode_t new_file_mode) {
  HostOpen created = hord::CreateOrEmpty(name_.HostPath(), access, new_file_mode);
  found_ = created.fd.is_open() ? created.path : std::string();
  return created;
}

bool HostFile::IsFile() {
  if (name_.empty()) return false;
  struct stat info;
  if (!found_.empty() && ::stat(found_.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) return true;
  std::string path = name_.HostPath();
  if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
    found_.clear();
    return false;
  }
  found_ = path;
  return true;
}

HostOpen CreateOrEmpty(const std::string& path, FileAccess access, mode_t new_file_mode) {
  HostOpen result;
  result.path = path;
  if (path.empty()) {
    result.code = kPathNotFound;
    return result;
  }
  result.fd = OpenToEmpty(path, Flags(access));
  if (!result.fd.is_open() && errno == ENOENT) {
    result.fd = CreateNewFile(path, Flags(access), new_file_mode);
  }
  if (!result.fd.is_open()) {
    // A link at the name itself is refused, not a missing path.
    int code = errno == ELOOP ? kAccessDenied : OpenFailureCode(path, errno);
    if (code == kFileNotFound) code = kPathNotFound;  // creating: only a folder can be missing
    if (code == kDiskWriteError) code = kAccessDenied;
    result.code = code;
  }
  return result;
}

}  // namespace hord
