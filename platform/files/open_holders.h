// Which processes have a file open, as far as this user may see: their descriptors in /proc.
// Only to tell the operator what a wait is for; it proves nothing (see write_lease.h).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files/file_system.h"
#include "platform/files/new_file.h"

namespace hord {

struct OpenHolder {
  pid_t pid = 0;
  std::string command;  // the process's own name, as the kernel keeps it
  bool operator==(const OpenHolder&) const = default;
};

// The processes other than this one with a descriptor on `file`, in the order of their
// numbers; empty when none can be seen. A look costs a read of every process's descriptors.
std::vector<OpenHolder> ProcessesWithFileOpen(FileSystem& files, const FileIdentity& file);

// "process 812 (dosemu)", "processes 812 (dosemu), 907 (dosemu)": the holders for the operator.
std::string ProcessList(const std::vector<OpenHolder>& holders);

// The processes holding a lease on `file`, as /proc/locks shows them: who is replacing it just
// now. Empty when none can be seen.
std::vector<OpenHolder> LeaseHolders(FileSystem& files, const FileIdentity& file);

// True while process `pid` has a descriptor on `file`: one process's descriptors, not all.
bool ProcessHasFileOpen(FileSystem& files, pid_t pid, const FileIdentity& file);

// One of these looks for a wait that asks at every poll: /proc is read at most once a second
// (on the monotonic clock), and in between the last answer stands. Where `still` can tell, the
// holders found are only checked again each second, and every process looked through once in
// `kFullLookEveryMs`, or at once when the known holders have all let go. Nothing that decides
// whether a file may be replaced asks here; it tells the operator who keeps a wait going.
class OpenHolderWatch {
 public:
  static constexpr int64_t kLookEveryMs = 1000;
  static constexpr int64_t kFullLookEveryMs = 10'000;
  using Look = std::vector<OpenHolder> (*)(FileSystem&, const FileIdentity&);
  using StillHolds = bool (*)(FileSystem&, pid_t, const FileIdentity&);

  OpenHolderWatch(FileSystem& files, Clock& clock, Look look = ProcessesWithFileOpen,
                  StillHolds still = ProcessHasFileOpen)
      : files_(files), clock_(clock), look_(look), still_(still) {}
  const std::vector<OpenHolder>& Holders(const FileIdentity& file);

 private:
  FileSystem& files_;
  Clock& clock_;
  Look look_;
  StillHolds still_;
  bool looked_ = false;
  int64_t looked_at_ms_ = 0;
  int64_t full_look_at_ms_ = 0;
  FileIdentity file_;
  std::vector<OpenHolder> holders_;
};

}  // namespace hord
