// A new file that is to take an existing file's place by a rename: the work file of a sort,
// the converted security table.
//
// It is created exclusively at its own name, so a name that someone else has taken (a file,
// a symbolic link) refuses the run instead of being written through. Before anything is
// written it is given the old file's owner, group and permission bits through its
// descriptor; when this user cannot give it the old owner and group the run is refused, for
// the replacement would put the file in other hands. Until it is finished it is erased at the
// end, so a half-written one is never taken for the real file. It stays open until it goes,
// for the lease and the locks of the swap that puts it in place (file_swap.h).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

#include "platform/files/file_descriptor.h"
#include "platform/files/file_system.h"
#include "platform/files/new_file.h"

namespace hord {

class ReplacementFile {
 public:
  // `old_file` is the file it is to replace, `old_shown` that file's name in messages,
  // `program` the program that runs. A name taken raises `Refusal`, a failed create the
  // run-time error.
  ReplacementFile(FileSystem& files, const std::string& path, const struct stat& old_file,
                  const std::string& old_shown, const std::string& program);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Raises the run-time error 101 after a failed or short write.
  void Write(const void* data, size_t size);
  // Puts the file on the disk; from now on it stays. It stays open too, as `fd()`.
  void Finish();

  const std::string& path() const { return path_; }
  const FileDescriptor& fd() const { return fd_; }
  const FileIdentity& identity() const { return identity_; }

 private:
  FileSystem& files_;
  std::string path_;
  std::string shown_;
  FileDescriptor fd_;
  FileIdentity identity_;
  bool finished_ = false;
};

// Creates a new file at `path` as a replacement is created: exclusively, private, then given
// `old_file`'s owner, group and permission bits through the descriptor. A name taken, or an
// owner and group this user cannot give, raise `Refusal` (the file made is erased first), a
// failed create the run-time error. Also for files that grow beside the old one.
FileDescriptor CreateLike(FileSystem& files, const std::string& path, int access_flags,
                          const struct stat& old_file, const std::string& old_shown,
                          const std::string& program);

// Before a finished replacement is renamed into place: refuses (`Refusal`) when its name no
// longer leads to it, someone having put another file or a link there.
void RequireAtName(FileSystem& files, const std::string& path, const FileIdentity& file);

}  // namespace hord
