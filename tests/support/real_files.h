// This host's file system for tests that open files of their own (a door's descriptor, a lock
// held beside the program), and the open they make with it.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/files/file_descriptor.h"
#include "platform/files/real_file_system.h"

namespace hord::testing {

inline RealFileSystem& RealFiles() {
  static RealFileSystem files;  // it holds no state
  return files;
}

// Not open when the host refused.
inline FileDescriptor OpenFile(const std::string& path, int flags, mode_t mode = 0) {
  FileDescriptor file;
  (void)RealFiles().Open(path, flags, mode, file);
  return file;
}

}  // namespace hord::testing
