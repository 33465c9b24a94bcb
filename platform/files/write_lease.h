// The kernel's proof that no other program has a file open: a write lease (`F_SETLEASE`,
// `F_WRLCK`) is granted only while the descriptor it is asked on is the file's only open one,
// this program's other descriptors included. While it is held, another program's open of the
// file (or truncate) waits; that open has already found the file by its name, so a program
// that renames another file over the name meanwhile must put the names back before it lets
// go, or the waiting open lands in the file that is no longer the door's.
//
// The kernel tells the holder of a break by a signal. Its default (SIGIO) would end the
// program, so the leases take a signal of their own with a handler that only notes the
// break; it is set up once, at the first lease. When the queue of such signals is full the
// kernel sends a plain SIGIO that names no file: it is handled too, as a break of every lease
// held. Where the handlers cannot be set up no lease is asked (`kUnavailable`). A break left
// unanswered holds the other program's open for the host's lease-break time (45 s by default): let
// go soon. While the lease is held, read and write the file through the leased descriptor only: an
// open of the file by its name, in this program too, breaks the lease and then waits on it.
#pragma once

#include "platform/files/file_descriptor.h"

namespace hord {

class WriteLease {
 public:
  enum class Outcome {
    kHeld,
    kOpenElsewhere,  // another open of the file exists: no lease
    kUnavailable,    // not the owner and no CAP_LEASE, or a file system without leases
  };

  // Asks once and never waits. `fd` stays the caller's and must outlive the lease.
  explicit WriteLease(const FileDescriptor& fd);
  ~WriteLease();  // lets go
  WriteLease(const WriteLease&) = delete;
  WriteLease& operator=(const WriteLease&) = delete;

  // How the ask went; it stays so after the lease is let go.
  Outcome outcome() const { return outcome_; }
  bool held() const { return held_; }
  // The host's errno when it refused.
  int error() const { return error_; }

  // True once another program began to open (or truncate) the file while the lease was held.
  bool broken() const;
  // Lets go, so that a waiting open goes on; true when a break had arrived by then. Breaks
  // arriving while it lets go are counted too: the signal is in before this returns.
  bool LetGo();

 private:
  const FileDescriptor& fd_;
  Outcome outcome_ = Outcome::kUnavailable;
  bool held_ = false;
  int error_ = 0;
  unsigned breaks_at_start_ = 0;
  bool broken_when_let_go_ = false;
};

}  // namespace hord
