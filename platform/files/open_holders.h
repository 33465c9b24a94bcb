// Which processes have a file open, as far as this user may see: their descriptors in /proc.
// Only to tell the operator what a wait is for; it proves nothing (see write_lease.h).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/files/new_file.h"

namespace hord {

struct OpenHolder {
  pid_t pid = 0;
  std::string command;  // the process's own name, as the kernel keeps it
  bool operator==(const OpenHolder&) const = default;
};

// The processes other than this one with a descriptor on `file`, in the order of their
// numbers; empty when none can be seen.
std::vector<OpenHolder> ProcessesWithFileOpen(FileSystem& files, const FileIdentity& file);

}  // namespace hord
