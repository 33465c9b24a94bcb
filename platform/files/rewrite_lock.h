// Keeps two of our own rewrites of one file apart (two sorts of one data bank, two
// conversions of one security table): an advisory lock on the file itself, held on a
// read-only descriptor for as long as the rewrite runs. No lock file is made, so none is ever
// left behind, and the door, which takes no such locks, sees nothing of it.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/files/file_descriptor.h"

namespace hord {

class RewriteLock {
 public:
  enum class Outcome {
    kLocked,
    kBusy,      // another run holds the file
    kReplaced,  // the name led to another file each time it was locked
    kFailed,    // the file could not be opened; error() says why
  };

  // Tries at once and never waits. A rewrite that ends renames a new file to the name; a
  // lock taken on the old file just then is given up and taken again on the new one.
  RewriteLock(FileSystem& files, const std::string& path);
  RewriteLock(RewriteLock&&) = default;
  RewriteLock& operator=(RewriteLock&&) = default;

  Outcome outcome() const { return outcome_; }
  bool locked() const { return outcome_ == Outcome::kLocked; }
  int error() const { return error_; }
  // The file locked: the same one its name leads to at the time of locking.
  const FileDescriptor& fd() const { return fd_; }
  const struct stat& info() const { return info_; }

 private:
  Outcome TryOnce(FileSystem& files, const std::string& path);

  FileDescriptor fd_;
  struct stat info_ {};
  Outcome outcome_ = Outcome::kFailed;
  int error_ = 0;
};

}  // namespace hord
