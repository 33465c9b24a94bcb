// The checks an open makes on a shared host, where the door's folder belongs to the door's user,
// the sysop may run the tools as root and other users exist.
//
// A file that is a symbolic link is followed only when the link belongs to the user running the
// program or to root: a link planted by anyone else could make this run write where its owner
// could not. And a door file must be a regular file: a FIFO would hang an open or a read, a
// device would feed or swallow bytes without end. Both are refused (`Refusal`) with a message
// naming the file; nothing is opened or changed.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "platform/files/file_system.h"
#include "platform/refusal.h"

namespace hord {

// The refusal of such a file. Inside the full screen it is said on the status line and the
// screen is left for the main menu; elsewhere the program ends with it, as with any refusal.
class UnsafeFile : public Refusal {
 public:
  // `name` the file as the host found it, `reason` what it is ("is a FIFO").
  UnsafeFile(const std::string& name, const std::string& reason, const std::string& advice);
  // One line for the status line: "Refused: HORD.SUM is a FIFO."
  std::string StatusText() const { return "Refused: " + name_ + " " + reason_ + "."; }

 private:
  std::string name_;
  std::string reason_;
};

// The user's name, or "user 1001" when the password database knows none.
std::string UserName(uid_t uid);

// The entry at a path as it stood before an open: whether anything is there, and the identity
// of the file it leads to, so that the open can tell whether it reached that same file.
struct EntryBeforeOpen {
  bool exists = false;   // a file (or a link to one) is there
  bool is_link = false;  // the entry itself is a symbolic link (perhaps to nothing)
  dev_t device = 0;
  ino_t inode = 0;
};

// Looks at the entry at `path` without following it; refuses a link that belongs to another
// user than this one or root.
EntryBeforeOpen CheckEntry(FileSystem& files, const std::string& path);

// True when the descriptor's file is the one `before` found.
bool SameFile(const EntryBeforeOpen& before, const struct stat& opened);

// Refuses a file that is neither regular nor a folder (folders are refused by the callers, with
// the access-denied code DOS gave them).
void RefuseSpecialFile(const std::string& path, const struct stat& info);

// Refuses a file of more than one name (hard links) that a program adds to: where links are not
// guarded, a second name may be any file of the same owner, linked there by someone else.
// `advice` says what is added to instead ("Only a log of one name is added to.").
void RefuseSecondNames(const std::string& shown, const struct stat& info,
                       const std::string& advice);

// After an open that failed: refuses the file when it is a special one that could not be opened
// without waiting (a FIFO for writing with no reader). A socket, which no open reaches, is left
// to fail as refused access.
void RefuseSpecialFileAt(FileSystem& files, const std::string& path);

}  // namespace hord
