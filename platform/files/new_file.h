// Files the programs make on a host shared with other users. A new file is created
// exclusively (never through a name someone else put there, link or file) and private, mode
// 0600; only then, through its descriptor, does it get its final permission bits, owner and
// group. So no other user can open it before it holds what it is meant to, nor make our
// writes land in a file of their choosing.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "platform/files/file_descriptor.h"
#include "platform/files/file_system.h"

namespace hord {

// Files that hold passwords stay readable by their owner alone until given a model's bits.
inline constexpr mode_t kPrivateMode = 0600;

// Creates a file that does not exist yet, mode 0600, for `access_flags` (O_RDWR, O_WRONLY),
// into `file`, and gives it `final_mode` through its descriptor. The host's error when it
// refused; EEXIST when anything (a symbolic link too) has the name already.
FileResult CreateNewFile(FileSystem& files, const std::string& path, int access_flags,
                         FileDescriptor& file, mode_t final_mode = kPrivateMode);

// Opens an existing plain file into `file` to empty it, never through a symbolic link, and
// empties it. The host's error when it refused; ELOOP for a link, EINVAL for what is not a
// plain file.
FileResult OpenToEmpty(FileSystem& files, const std::string& path, int access_flags,
                       FileDescriptor& file);

// Which file a name or descriptor leads to: the same file as long as it exists.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  static FileIdentity Of(const struct stat& info) { return {info.st_dev, info.st_ino}; }
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the open file; all zeros when the host cannot tell.
FileIdentity IdentityOf(const FileDescriptor& fd);
// True when the name itself (a link not followed) is that file.
bool NameLeadsTo(FileSystem& files, const std::string& path, const FileIdentity& file);

// What a new file that takes an old one's place kept of the old one's owner and group.
struct KeptOwnership {
  bool owner = true;
  bool group = true;
  bool all() const { return owner && group; }
};

// Gives the file open on `fd` the owner, group and permission bits of `model`, as far as this
// user may, and tells what was kept. Bits are set after the owner, whose change may clear
// the set-id bits.
KeptOwnership GiveAttributesOf(const FileDescriptor& fd, const struct stat& model);

// The words of a refusal to replace `shown` (a file with the owner and group of `model`) by
// a file that would not keep them: which owner or group, who runs the program, and as whom
// to run it instead.
std::string OwnershipRefusal(const std::string& replacement, const std::string& shown,
                             const struct stat& model, const KeptOwnership& kept,
                             const std::string& program);

}  // namespace hord
