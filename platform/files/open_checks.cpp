/*
 * Looks at what a path or an open file is and throws `UnsafeFile` for what must not be used.
 * `CheckEntry` runs before an open and notes the identity of the file found; `SameFile` compares
 * it with the status of the descriptor afterwards, which shows a file swapped in between. The
 * other checks take a status already read, or read one after an open has failed.
 */
#include "platform/files/open_checks.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/cp437.h"

namespace hord {
namespace {

// The effective user counts, as opens are made with that user's rights.
bool MayFollow(const struct stat& link) { return link.st_uid == ::geteuid() || link.st_uid == 0; }

const char* KindOfSpecialFile(mode_t mode) {
  if (S_ISFIFO(mode)) return "is a FIFO";
  if (S_ISCHR(mode)) return "is a character device";
  if (S_ISBLK(mode)) return "is a block device";
  if (S_ISSOCK(mode)) return "is a socket";
  return "is not a regular file";
}

}  // namespace

std::string UserName(uid_t uid) {
  struct passwd entry;
  struct passwd* found = nullptr;
  std::vector<char> buffer(4096);
  // An unknown user is no error to getpwuid_r: it answers 0 and leaves `found` null. Both that and
  // a real error fall back to the number.
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return "user " + std::to_string(uid);
}

// The reason is kept without its full stop, because the long message and the status line each add
// their own.
UnsafeFile::UnsafeFile(const std::string& name, const std::string& reason,
                       const std::string& advice)
    : Refusal("Refused: ", Utf8ToCp437(name),
              " " + reason + ". " + advice + " Nothing was changed."),
      name_(Utf8ToCp437(name)),
      reason_(reason) {}

EntryBeforeOpen CheckEntry(FileSystem& files, const std::string& path) {
  EntryBeforeOpen entry;
  struct stat info;
  if (files.EntryStatus(path, info).failed()) return entry;
  entry.is_link = S_ISLNK(info.st_mode);
  if (entry.is_link) {
    if (!MayFollow(info)) {
      throw UnsafeFile(path, "is a symbolic link owned by " + UserName(info.st_uid),
                       "Only a link of this user or root is followed.");
    }
    // This overwrites the link's status with that of its target, so the identity noted below is
    // the file's. A link to nothing returns with `is_link` true and `exists` false.
    if (files.PathStatus(path, info).failed()) return entry;  // a link to nothing (yet)
  }
  entry.exists = true;
  entry.device = info.st_dev;
  entry.inode = info.st_ino;
  return entry;
}

bool SameFile(const EntryBeforeOpen& before, const struct stat& opened) {
  // Without the test of `exists`, the zeros of an empty entry would be compared as if they were an
  // identity.
  return before.exists && before.device == opened.st_dev && before.inode == opened.st_ino;
}

void RefuseSpecialFile(const std::string& path, const struct stat& info) {
  if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return;
  throw UnsafeFile(path, KindOfSpecialFile(info.st_mode),
                   "Only a regular file is read or written.");
}

void RefuseSecondNames(const std::string& shown, const struct stat& info,
                       const std::string& advice) {
  // A count of 0, a file erased while open, passes too.
  if (info.st_nlink <= 1) return;
  throw UnsafeFile(shown, "has " + std::to_string(info.st_nlink) + " names (hard links)", advice);
}

void RefuseSpecialFileAt(FileSystem& files, const std::string& path) {
  struct stat info;
  // A socket never opens as a file, so it fails as refused access, as it always has.
  if (files.PathStatus(path, info).ok() && !S_ISSOCK(info.st_mode)) {
    // Links are followed here, so a FIFO behind a link is refused as well. For a regular file, a
    // folder or nothing at all this returns, and the caller's own failure stands.
    RefuseSpecialFile(path, info);
  }
}

}  // namespace hord
