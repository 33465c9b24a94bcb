// The two kinds of lock a door takes on its files, as small calls that never wait: the
// open-file-description locks a DOS emulator makes of DOS record locks (`F_OFD_SETLK`), and
// `flock`. The kernel keeps the two apart, so a program that wants to keep every door out
// takes both. Both belong to the open file description, not to the process: they stay with
// the descriptor they were taken on and go when it is closed.
#pragma once

#include <sys/types.h>

#include "platform/files/file_descriptor.h"

namespace hord {

enum class LockTry {
  kTaken,
  kBusy,    // another open of the file holds a lock that conflicts
  kFailed,  // the host refused; its errno goes to `error` where one is given
};

// A byte range: `length` 0 means from `start` to any end the file will ever have.
struct ByteRange {
  off_t start = 0;
  off_t length = 0;
  bool operator==(const ByteRange&) const = default;
};

// Far past the end of any data bank or table (2^62): a lock there never meets a record lock of
// the door, so our programs can keep each other apart with it while the door goes on.
inline constexpr ByteRange kOwnRunRange{off_t{1} << 62, 1};
// Held beside `kOwnRunRange` by a run that adds to the file instead of rewriting it (HordSort's
// /RESTORE), so that a run it keeps out is told which kind keeps it. A byte apart, so that the
// kernel keeps the two locks apart too.
inline constexpr ByteRange kAddingRunRange{kOwnRunRange.start + 2, 1};
// Every byte a door file can ever hold, and not `kOwnRunRange`: taken and let go on the
// descriptor that holds that lock, it leaves it alone. A byte between them keeps the kernel
// from merging the two into one lock, so a conflict with `kOwnRunRange` still shows as it.
inline constexpr ByteRange kWholeFile{0, (off_t{1} << 62) - 1};

// An exclusive lock needs a descriptor open for writing, a shared one a descriptor open for
// reading.
LockTry TryRecordLock(const FileDescriptor& fd, ByteRange range, bool exclusive = true,
                      int* error = nullptr);
void ReleaseRecordLock(const FileDescriptor& fd, ByteRange range);
// The range of a lock of another open that keeps `range` from this one; {0, 0} when none
// does (or the host cannot tell).
ByteRange ConflictingRecordLock(const FileDescriptor& fd, ByteRange range, bool exclusive = true);

LockTry TryFlock(const FileDescriptor& fd);
void ReleaseFlock(const FileDescriptor& fd);

}  // namespace hord
