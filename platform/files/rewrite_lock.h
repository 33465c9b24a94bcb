// Keeps two of our own rewrites of one file apart (two sorts of one data bank, two
// conversions of one security table): an open-file-description lock on one byte far past the
// end of the file (`kOwnRunRange`), held for as long as the rewrite runs. The door's record
// locks and its `flock` never meet it, so a door that holds the file tells nothing about
// another run, nor the other way round. No lock file is made, so none is ever left behind.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/files/file_descriptor.h"

namespace hord {

class RewriteLock {
 public:
  enum class Outcome {
    kLocked,
    kBusy,           // another run holds the file
    kAdding,         // another run holds the file and adds to it (see `MarkAdding`)
    kHeldElsewhere,  // another program locks all of the file
    kLeased,         // another program holds a lease on it: it is replacing it just now
    kReplaced,       // the name led to another file each time it was locked
    kFailed,         // the file could not be opened; error() says why
  };

  // Tries at once and never waits; the file is opened for reading and writing, which the
  // lock needs. A rewrite that ends renames a new file to the name; a lock taken on the old
  // file just then is given up and taken again on the new one.
  RewriteLock(FileSystem& files, const std::string& path);
  RewriteLock(RewriteLock&&) = default;
  RewriteLock& operator=(RewriteLock&&) = default;

  // Says to a run this one keeps out that this one adds to the file (`kAddingRunRange`).
  void MarkAdding();

  Outcome outcome() const { return outcome_; }
  bool locked() const { return outcome_ == Outcome::kLocked; }
  int error() const { return error_; }
  // The file locked: the same one its name leads to at the time of locking. Other locks and
  // a lease taken on this descriptor belong with it.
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
