/*
 * Checks what lies at a path around the moment it is opened. CheckEntry records device and inode
 * beforehand, and SameFile compares them with the opened file, which shows whether the name was
 * switched in between. Links owned by other users and special files end in a thrown Refusal.
 */
#include "platform/open_checks.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/cp437.h"
#include "platform/refusal.h"

namespace hord {
namespace {

// The user's name, or "user 1001" when the password database knows none.
std::string UserName(uid_t uid) {
  struct passwd entry;
  struct passwd* found = nullptr;
  std::vector<char> buffer(4096);
  // The call answers 0 with a null result when there is no such user, so both are tested. The name
  // lies in the local buffer and is copied out by the return.
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return "user " + std::to_string(uid);
}

// It is the owner of the link itself that counts, not the owner of its target.
bool MayFollow(const struct stat& link) { return link.st_uid == ::geteuid() || link.st_uid == 0; }

const char* KindOfSpecialFile(mode_t mode) {
  if (S_ISFIFO(mode)) return "is a FIFO";
  if (S_ISCHR(mode)) return "is a character device";
  if (S_ISBLK(mode)) return "is a block device";
  if (S_ISSOCK(mode)) return "is a socket";
  return "is not a regular file";
}

}  // namespace

EntryBeforeOpen CheckEntry(const std::string& path) {
  EntryBeforeOpen entry;
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return entry;
  entry.is_link = S_ISLNK(info.st_mode);
  if (entry.is_link) {
    if (!MayFollow(info)) {
      throw Refusal("Refused: ", Utf8ToCp437(path),
                    " is a symbolic link owned by " + UserName(info.st_uid) +
                        ", not by this user or root, so it is not followed. Nothing was changed.");
    }
    // This overwrites the link's own data, so the device and inode stored below are the target's,
    // as fstat will show them after an open that follows the link.
    if (::stat(path.c_str(), &info) != 0) return entry;  // a link to nothing (yet)
  }
  entry.exists = true;
  entry.device = info.st_dev;
  entry.inode = info.st_ino;
  return entry;
}

// An entry that was not there before matches nothing, whatever its numbers hold.
bool SameFile(const EntryBeforeOpen& before, const struct stat& opened) {
  return before.exists && before.device == opened.st_dev && before.inode == opened.st_ino;
}

// Folders pass as well as regular files; handling them is left to the caller.
void RefuseSpecialFile(const std::string& path, const struct stat& info) {
  if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return;
  throw Refusal("Refused: ", Utf8ToCp437(path),
                std::string(" ") + KindOfSpecialFile(info.st_mode) +
                    "; only a regular file is read or written. Nothing was changed.");
}

void RefuseSpecialFileAt(const std::string& path) {
  struct stat info;
  // A socket never opens as a file, so it fails as refused access, as it always has.
  if (::stat(path.c_str(), &info) == 0 && !S_ISSOCK(info.st_mode)) RefuseSpecialFile(path, info);
}

bool ClearNonBlocking(int fd) {
  // The flags are read first so that the descriptor's other status flags survive the change.
  int flags = ::fcntl(fd, F_GETFL);
  return flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace hord
