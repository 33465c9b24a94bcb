#include "platform/files/shared_log_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/files/new_file.h"
#include "platform/files/open_checks.h"

namespace hord {
namespace {

// Read too, so that a line can see whether the last one ended (see EndsALine).
constexpr int kAppendFlags = O_RDWR | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The existing entry `before` found, opened and known to be that plain file. A log this user
// may add to but not read is opened for writing alone.
FileResult OpenExisting(FileSystem& files, const std::string& path, const EntryBeforeOpen& before,
                        FileDescriptor& log) {
  FileResult opened = files.Open(path, kAppendFlags, log);
  if (opened.error == EACCES) opened = files.Open(path, (kAppendFlags & ~O_RDWR) | O_WRONLY, log);
  if (opened.failed()) return opened;
  struct stat info;
  FileResult looked = log.Status(info);
  if (looked.ok() && (!S_ISREG(info.st_mode) || !SameFile(before, info))) {
    looked = FileResult::Failed(EINVAL);
  }
  if (looked.failed()) (void)log.Close();  // nothing written yet
  if (looked.ok() && info.st_nlink > 1) {
    (void)log.Close();  // nothing written yet
    RefuseSecondNames(path, info, "Only a log of one name is added to.");
  }
  return looked;
}

// Each folder on the way to `path` that is a link is checked as the file itself is: a folder
// another user links elsewhere would let them choose where the log is made.
void CheckFoldersOnTheWay(FileSystem& files, const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    CheckEntry(files, path.substr(0, slash));
  }
}

}  // namespace

FileResult OpenSharedLog(FileSystem& files, const std::string& path, mode_t new_mode,
                         gid_t new_group, FileDescriptor& log) {
  // Two programs may create it at once: the one that loses the race opens the winner's file.
  FileResult created;
  CheckFoldersOnTheWay(files, path);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const EntryBeforeOpen before = CheckEntry(files, path);
    if (before.exists) return OpenExisting(files, path, before, log);
    // A link to nothing: the file would be made where the link points.
    if (before.is_link) return FileResult::Failed(ELOOP);
    created = CreateNewFile(files, path, O_RDWR | O_APPEND, log, new_mode);
    if (created.ok()) {
      // A group this user is not in is not ours to give; the file keeps ours then.
      if (new_group != static_cast<gid_t>(-1))
        (void)log.ChangeOwner(static_cast<uid_t>(-1), new_group);
      return created;
    }
    if (created.error != EEXIST) return created;
  }
  return created;
}

gid_t GroupOf(FileSystem& files, const std::string& path) {
  struct stat info;
  if (files.PathStatus(path, info).failed()) return static_cast<gid_t>(-1);
  return info.st_gid;
}

bool EndsALine(const FileDescriptor& log) {
  struct stat info;
  if (log.Status(info).failed() || info.st_size == 0) return true;
  char last = '\n';
  FileResult got = log.ReadFullyAt(&last, 1, info.st_size - 1);
  return got.moved != 1 || last == '\n';  // a log that cannot be read is taken as whole
}

}  // namespace hord
