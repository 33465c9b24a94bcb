// A save that writes a whole file anew without ever destroying the old one.
//
// The new text goes to a temporary file beside the old file's resolved path, which is put on
// the disk, given the old file's permissions, owner and group, and renamed over it: a full
// disk or a crash leaves the old file whole. Where a rename would lose what the door relies on
// (the old file is a symbolic link or has other hard links, or its folder is not writable while
// the file is) the save writes the file in place instead; so it does when this user may not
// write the old file, and then fails as a write in place would. The temporary name is the resolved
// path followed by ".xxxxxx.tmp", which collides with no name these tools use.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_name.h"
#include "platform/posix_io.h"

namespace hord {

class ReplacingSave {
 public:
  explicit ReplacingSave(const FileName& name);
  ~ReplacingSave();  // a temporary file that was not committed is removed
  ReplacingSave(const ReplacingSave&) = delete;
  ReplacingSave& operator=(const ReplacingSave&) = delete;

  bool in_place() const { return in_place_; }
  // Where the new contents are to be written.
  const std::string& write_path() const { return write_path_; }

  // Creates (or empties) the file at write_path() for `WriteAll`: 0 or the DOS error code.
  int Create();
  // Writes to the file `Create` made; false after a failed or short write.
  bool WriteAll(std::string_view bytes);
  // Puts the written file in the old one's place (closing what `Create` opened): 0, or the
  // DOS error code of the step that failed, the old file then left as it was.
  int Commit();
  // Drops the temporary file; the old file stays as it was.
  void Abandon();

 private:
  std::string final_path_;
  std::string write_path_;
  bool in_place_;
  bool pending_;  // the temporary file may exist and is neither committed nor removed
  FileDescriptor fd_;
};

}  // namespace hord
