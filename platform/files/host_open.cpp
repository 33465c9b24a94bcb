#include "platform/files/host_open.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/files/new_file.h"
#include "platform/files/open_checks.h"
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

// A failed open: the host's error and the DOS code it is reported with.
FileResult OpenFailed(int error_number, int code) { return {0, error_number, code}; }

enum class Outcome { kOpened, kFailed, kChanged };

// How the entry at a path was found at its last full look.
enum class Entry { kUnknown, kLink, kNotLink };

// One open at one path, of the entry `before` found there (none when `flags` hold O_NOFOLLOW:
// then the file opened is the entry itself, no link, and is the one fstat checks). It never
// blocks (a FIFO, a terminal) and refuses what is not a regular file; a folder is refused with
// access denied, as DOS opened none as a file. kChanged when the file opened is not the one
// looked at: the entry was replaced meanwhile, and is looked at again.
Outcome OpenChecked(FileSystem& files, const std::string& path, const EntryBeforeOpen* before,
                    int flags, FileDescriptor& file, FileResult& result) {
  result = files.Open(path, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, file);
  if (result.failed()) {
    if (!NothingThere(result.error) && result.error != ELOOP) RefuseSpecialFileAt(files, path);
    result.code = OpenFailureCode(files, path, result.error);
    return Outcome::kFailed;
  }
  struct stat info;
  if (file.Status(info).failed() || S_ISDIR(info.st_mode)) {
    (void)file.Close();  // opened only to look
    result = OpenFailed(0, kAccessDenied);
    return Outcome::kFailed;
  }
  RefuseSpecialFile(path, info);
  if (before != nullptr && !SameFile(*before, info)) {
    (void)file.Close();  // opened only to look
    return Outcome::kChanged;
  }
  // Only a regular file gets here, and O_NONBLOCK is left on: Linux ignores it for reads and
  // writes of a regular file (POSIX leaves it open only for FIFOs, devices and sockets), no
  // read or write here expects EAGAIN, and locks ask for waiting or not themselves.
  result.moved = static_cast<int64_t>(info.st_size);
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
FileResult OpenAt(FileSystem& files, const std::string& path, FileAccess access, Entry& entry,
                  FileDescriptor& file) {
  FileResult result;
  if (entry == Entry::kNotLink) {
    OpenChecked(files, path, nullptr, Flags(access) | O_NOFOLLOW, file, result);
    if (result.error != ELOOP) return result;
  }
  entry = Entry::kUnknown;
  for (int look = 0; look < kLooks; ++look) {
    EntryBeforeOpen before = CheckEntry(files, path);
    if (OpenChecked(files, path, &before, Flags(access), file, result) != Outcome::kChanged) {
      if (file.is_open()) entry = before.is_link ? Entry::kLink : Entry::kNotLink;
      return result;
    }
  }
  RefuseChanging(path);
}

// The name as written first, and the lookup that ignores case (a scan of folders) only when
// that finds nothing. `opened` is the path the file was found at.
FileResult OpenByName(FileSystem& files, const FileName& name, FileAccess access, Entry& entry,
                      FileDescriptor& file, std::string& opened) {
  opened = name.LiteralPath();
  if (opened.empty()) return OpenFailed(ENOENT, kFileNotFound);
  FileResult result = OpenAt(files, opened, access, entry, file);
  if (NothingThere(result.error)) {
    std::string resolved = ResolveHostPath(files, opened);
    if (resolved != opened) {
      opened = resolved;
      result = OpenAt(files, opened, access, entry, file);
    }
  }
  return result;
}

}  // namespace

int OpenFailureCode(FileSystem& files, const std::string& path, int error_number) {
  int code = DosCodeForErrno(error_number);
  if (code == kFileNotFound && !IsFolder(files, FolderOf(path))) code = kPathNotFound;
  return code;
}

FileResult HostFile::OpenExisting(FileAccess access, FileDescriptor& file) {
  if (!found_.empty()) {
    Entry entry = found_not_link_ ? Entry::kNotLink : Entry::kUnknown;
    FileResult opened = OpenAt(*files_, found_, access, entry, file);
    found_not_link_ = entry == Entry::kNotLink;
    if (!NothingThere(opened.error)) return opened;
    found_.clear();  // moved or removed: look the name up again
  }
  Entry entry = Entry::kUnknown;
  std::string path;
  FileResult opened = OpenByName(*files_, name_, access, entry, file, path);
  if (file.is_open()) found_ = path;
  found_not_link_ = file.is_open() && entry == Entry::kNotLink;
  return opened;
}

FileResult HostFile::CreateOrEmpty(FileAccess access, mode_t new_file_mode, FileDescriptor& file) {
  const std::string path = name_.HostPath(*files_);
  FileResult created = hord::CreateOrEmpty(*files_, path, access, new_file_mode, file);
  found_ = file.is_open() ? path : std::string();
  found_not_link_ = file.is_open();  // opened or made with O_NOFOLLOW
  return created;
}

bool HostFile::IsFile() {
  if (name_.empty()) return false;
  struct stat info;
  if (!found_.empty() && files_->PathStatus(found_, info).ok() && !S_ISDIR(info.st_mode)) {
    return true;
  }
  std::string path = name_.HostPath(*files_);
  FileResult looked = files_->PathStatus(path, info);
  // A look that fails otherwise cannot tell: the file counts as there, and the open that
  // follows says what is wrong instead of a new file being made over it.
  if (looked.failed() && !LookFoundNothing(looked.error)) return true;
  if (looked.failed() || S_ISDIR(info.st_mode)) {
    found_.clear();
    found_not_link_ = false;
    return false;
  }
  if (found_ != path) found_not_link_ = false;
  found_ = path;
  return true;
}

FileResult CreateOrEmpty(FileSystem& files, const std::string& path, FileAccess access,
                         mode_t new_file_mode, FileDescriptor& file) {
  (void)file.Close();  // whatever the handle held before is not ours to report
  if (path.empty()) return OpenFailed(ENOENT, kPathNotFound);
  CheckEntry(files, path);  // a link of another user is refused by name, with its owner
  FileResult opened = OpenToEmpty(files, path, Flags(access), file);
  if (opened.error == EINVAL) RefuseSpecialFileAt(files, path);
  if (opened.error == ENOENT) {
    opened = CreateNewFile(files, path, Flags(access), file, new_file_mode);
  }
  if (opened.failed()) {
    // A link at the name itself is refused, not a missing path.
    int code = opened.error == ELOOP ? kAccessDenied : OpenFailureCode(files, path, opened.error);
    if (code == kFileNotFound) code = kPathNotFound;  // creating: only a folder can be missing
    if (code == kDiskWriteError) code = kAccessDenied;
    opened.code = code;
  }
  opened.moved = 0;
  return opened;
}

FileResult OpenInPlace(FileSystem& files, const std::string& path, FileDescriptor& file) {
  Entry entry = Entry::kUnknown;
  FileResult opened = OpenAt(files, path, FileAccess::kReadWrite, entry, file);
  opened.moved = 0;
  return opened;
}

}  // namespace hord
