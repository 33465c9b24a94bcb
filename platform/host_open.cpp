#include "platform/host_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/new_file.h"
#include "platform/open_checks.h"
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

bool NothingThere(int error_number) { return error_number == ENOENT || error_number == ENOTDIR; }

enum class Outcome { kOpened, kFailed, kChanged };

// How the entry at a path was found at its last full look.
enum class Entry { kUnknown, kLink, kNotLink };

// One open at one path, of the entry `before` found there (none when `flags` hold O_NOFOLLOW:
// then the file opened is the entry itself, no link, and is the one fstat checks). It never
// blocks (a FIFO, a terminal) and refuses what is not a regular file; a folder is refused with
// access denied, as DOS opened none as a file. kChanged when the file opened is not the one
// looked at: the entry was replaced meanwhile, and is looked at again.
Outcome OpenChecked(const EntryBeforeOpen* before, int flags, mode_t mode, HostOpen& result,
                    int& error_number) {
  result.fd = FileDescriptor::Open(result.path, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
  if (!result.fd.is_open()) {
    error_number = errno;
    if (!NothingThere(error_number) && error_number != ELOOP) RefuseSpecialFileAt(result.path);
    result.code = OpenFailureCode(result.path, error_number);
    return Outcome::kFailed;
  }
  error_number = 0;
  struct stat info;
  if (::fstat(result.fd.get(), &info) != 0 || S_ISDIR(info.st_mode)) {
    result.fd.Close();
    result.code = kAccessDenied;
    return Outcome::kFailed;
  }
  RefuseSpecialFile(result.path, info);
  if (before != nullptr && (flags & O_CREAT) == 0 && !SameFile(*before, info)) {
    result.fd.Close();
    return Outcome::kChanged;
  }
  // Only a regular file gets here, and O_NONBLOCK is left on: Linux ignores it for reads and
  // writes of a regular file (POSIX leaves it open only for FIFOs, devices and sockets), no
  // read or write here expects EAGAIN, and locks ask for waiting or not themselves.
  result.size = static_cast<int64_t>(info.st_size);
  return Outcome::kOpened;
}

// An entry replaced between the look and the open is looked at again, a few times.
constexpr int kLooks = 3;

[[noreturn]] void RefuseChanging(const std::string& path) {
  throw UnsafeFile(path, "was replaced again and again while it was being opened",
                   "Try again when it holds still.");
}

// `entry` says how the path was found at its last full look, and is updated. A path known not
// to be a link is opened with O_NOFOLLOW and not looked at first: a link planted there since
// fails that open (ELOOP), and only then is the entry looked at, and its owner checked. A path
// that is a link is looked at before every open, as the link could be swapped for another's.
HostOpen OpenAt(const std::string& path, FileAccess access, Entry& entry, int& error_number) {
  if (entry == Entry::kNotLink) {
    HostOpen result;
    result.path = path;
    OpenChecked(nullptr, Flags(access) | O_NOFOLLOW, 0, result, error_number);
    if (error_number != ELOOP) return result;
  }
  entry = Entry::kUnknown;
  for (int look = 0; look < kLooks; ++look) {
    HostOpen result;
    result.path = path;
    EntryBeforeOpen before = CheckEntry(path);
    if (OpenChecked(&before, Flags(access), 0, result, error_number) != Outcome::kChanged) {
      if (result.fd.is_open()) entry = before.is_link ? Entry::kLink : Entry::kNotLink;
      return result;
    }
  }
  RefuseChanging(path);
}

// The name as written first, and the lookup that ignores case (a scan of folders) only when
// that finds nothing.
HostOpen OpenByName(const FileName& name, FileAccess access, Entry& entry) {
  const std::string literal = name.LiteralPath();
  if (literal.empty()) {
    HostOpen result;
    result.code = kFileNotFound;
    return result;
  }
  int error_number = 0;
  HostOpen opened = OpenAt(literal, access, entry, error_number);
  if (NothingThere(error_number)) {
    std::string resolved = ResolveHostPath(literal);
    if (resolved != literal) opened = OpenAt(resolved, access, entry, error_number);
  }
  return opened;
}

}  // namespace

int OpenFailureCode(const std::string& path, int error_number) {
  int code = DosCodeForErrno(error_number);
  if (code == kFileNotFound && !IsFolder(FolderOf(path))) code = kPathNotFound;
  return code;
}

HostOpen HostFile::OpenExisting(FileAccess access) {
  if (!found_.empty()) {
    int error_number = 0;
    Entry entry = found_not_link_ ? Entry::kNotLink : Entry::kUnknown;
    HostOpen opened = OpenAt(found_, access, entry, error_number);
    found_not_link_ = entry == Entry::kNotLink;
    if (!NothingThere(error_number)) return opened;
    found_.clear();  // moved or removed: look the name up again
  }
  Entry entry = Entry::kUnknown;
  HostOpen opened = OpenByName(name_, access, entry);
  if (opened.fd.is_open()) found_ = opened.path;
  found_not_link_ = opened.fd.is_open() && entry == Entry::kNotLink;
  return opened;
}

HostOpen HostFile::CreateOrEmpty(FileAccess access, mode_t new_file_mode) {
  HostOpen created = hord::CreateOrEmpty(name_.HostPath(), access, new_file_mode);
  found_ = created.fd.is_open() ? created.path : std::string();
  found_not_link_ = created.fd.is_open();  // opened or made with O_NOFOLLOW
  return created;
}

bool HostFile::IsFile() {
  if (name_.empty()) return false;
  struct stat info;
  if (!found_.empty() && ::stat(found_.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) return true;
  std::string path = name_.HostPath();
  if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
    found_.clear();
    found_not_link_ = false;
    return false;
  }
  if (found_ != path) found_not_link_ = false;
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
  CheckEntry(path);  // a link of another user is refused by name, with its owner
  result.fd = OpenToEmpty(path, Flags(access));
  if (!result.fd.is_open() && errno == EINVAL) RefuseSpecialFileAt(path);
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

HostOpen EmptyInPlace(const std::string& path) {
  int error_number = 0;
  Entry entry = Entry::kUnknown;
  HostOpen opened = OpenAt(path, FileAccess::kWrite, entry, error_number);
  if (opened.fd.is_open() && ::ftruncate(opened.fd.get(), 0) != 0) {
    opened.code = DosCodeForErrno(errno);
    opened.fd.Close();
  }
  opened.size = 0;
  return opened;
}

}  // namespace hord
