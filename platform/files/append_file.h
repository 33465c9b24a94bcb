// A file that only ever grows at its end, beside a file whose owner, group and permission bits
// it shares: the record of the accounts a sort purged. A missing one is made as a replacement
// is made (exclusively, private, then given the model's attributes), an existing one is opened
// with the checks of every open (no link of another user, no special file), must have one name
// and belong to the model's owner or to this user: another user's file in a folder open to all
// would hand them what is added, and a hard link would add it to whatever file it names. What a run
// adds it can take back by cutting the file to the length it had.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/file_descriptor.h"
#include "platform/files/file_system.h"
#include "platform/files/new_file.h"

namespace hord {

class AppendFile {
 public:
  // `model` is the file whose attributes a new one gets, `model_shown` its name in messages.
  // Raises `Refusal` or the run-time error as `CreateLike` and the opens do.
  AppendFile(FileSystem& files, const std::string& path, const struct stat& model,
             const std::string& model_shown, const std::string& program);

  // Bytes in the file when it was opened.
  int64_t size_at_open() const { return size_at_open_; }
  // True when this run made the file.
  bool created() const { return created_; }
  const std::string& path() const { return path_; }

  // True when the file holds `bytes` at `offset`; false when it cannot be read.
  bool Holds(int64_t offset, const std::vector<uint8_t>& bytes) const;
  // Writes at `offset`; raises the run-time error 101 after a failed or short write.
  void WriteAt(int64_t offset, const void* data, size_t size);
  // Puts the file on the disk, and the folder's entry for it when this run made it.
  void Sync();
  // Cuts the file to `length`; a file this run made is erased instead when nothing of it is
  // kept. False when the host refused.
  bool CutBack(int64_t length);

 private:
  // Raises `UnsafeFile` for an opened file of several names, or of another owner than the
  // model's and this user.
  void RefuseStrangersFile(const struct stat& model, const std::string& model_shown);

  FileSystem& files_;
  std::string path_;
  std::string shown_;
  FileDescriptor fd_;
  FileIdentity identity_;
  int64_t size_at_open_ = 0;
  bool created_ = false;
};

}  // namespace hord
