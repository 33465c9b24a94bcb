/*
 * Rewrites a door file by handing its bytes to a callback and putting the result back. Where a
 * save must go in place, one descriptor stays under both locks from the read to the write.
 * Elsewhere `DoorFile` reads and replaces in separate steps, so the bytes read are passed back as
 * the expected ones and a mismatch starts another round. On both paths a callback that makes
 * nothing, or the same bytes, ends the work without a write.
 */
#include "doorfiles/table_rewrite.h"

#include "dos/door_file.h"
#include "dos/replacing_save.h"
#include "dos/wait_within.h"
#include "platform/files/file_locks.h"
#include "platform/files/file_ops.h"
#include "platform/files/host_open.h"
#include "platform/files/record_lock.h"
#include "platform/files/whole_write.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

// A table another run changes between every read and save is given up after this many reads.
constexpr int kReadsWhileChanging = 5;

// A failure without a code becomes a disk write error, so the number 0 is not raised. Since this
// never returns, the `switch` cases that call it need no `break`.
[[noreturn]] void Raise(int code, const char* operation, const FileName& name) {
  RaiseRunTimeError(code == 0 ? kDiskWriteError : code, operation, name.DisplayText());
}

// Under both door locks on the one open: read, rewrite, one write over, cut to length, sync.
Rewritten RewriteInPlace(FileSystem& files, Clock& clock, const FileName& name, int32_t wait_ms,
                         const Rewriter& rewrite) {
  HostFile file(files, name);
  FileDescriptor fd;
  if (FileResult opened = file.OpenExisting(FileAccess::kReadWrite, fd); !fd.is_open()) {
    Raise(opened.code, "open", name);
  }
  // Both go with the descriptor. A host without such locks gives the door none either.
  RecordLock whole;
  // When `flock` is busy the record lock is given back before the next try, so two programs
  // holding one lock each do not block each other for the whole wait. Only a busy answer counts; a
  // lock that fails otherwise does not stop the rewrite.
  const bool locked = RetryWithin(clock, wait_ms, [&] {
    whole = RecordLock(fd, kWholeFile.start, kWholeFile.length, RecordLock::Kind::kExclusive);
    if (whole.busy()) return false;
    if (TryFlock(fd) != LockTry::kBusy) return true;
    whole.Release();
    return false;
  });
  if (!locked) return Rewritten::kBusy;
  std::string now;
  if (!ReadWholeFile(fd, now)) Raise(kDiskReadError, "read", name);
  const std::optional<std::string> made = rewrite(now);
  if (!made) return Rewritten::kLeft;
  if (*made == now) return Rewritten::kDone;
  switch (OverwriteWhole(fd, *made, now)) {
    case Overwrite::kDone:
      break;
    case Overwrite::kNotWritten:
    case Overwrite::kNotSynced:
      Raise(kDiskWriteError, "write", name);
    case Overwrite::kNotCut:
      Raise(kDiskWriteError, "truncate", name);
    case Overwrite::kTorn:
      RaiseRunTimeError(kDiskWriteError, "write", name.DisplayText(), kMayBePartOldPartNew);
  }
  return Rewritten::kDone;
}

}  // namespace

Rewritten RewriteWhole(FileSystem& files, Clock& clock, const FileName& name, int32_t wait_ms,
                       const Rewriter& rewrite) {
  if (SavesInPlace(files, name.HostPath(files))) {
    return RewriteInPlace(files, clock, name, wait_ms, rewrite);
  }
  // The limit applies to each read and each replacement separately: with 5000 ms, five rounds can
  // wait nearly 50 seconds in all.
  DoorFile door(files, clock, name, wait_ms);
  // Only kChanged comes round again. The rewriter may therefore run up to five times and must work
  // from the bytes it is given, not from what an earlier call left behind.
  for (int read = 0; read < kReadsWhileChanging; ++read) {
    std::string now;
    DoorFileOutcome outcome = door.Read(now);
    if (outcome == DoorFileOutcome::kBusy) return Rewritten::kBusy;
    if (outcome == DoorFileOutcome::kFailed) Raise(door.code(), "read", name);
    // `Read` gives a missing file as kDone with no bytes, so this must come before the rewriter,
    // which would otherwise take it for an empty table.
    if (door.missing()) Raise(kFileNotFound, "open", name);
    const std::optional<std::string> made = rewrite(now);
    if (!made) return Rewritten::kLeft;
    if (*made == now) return Rewritten::kDone;
    outcome = door.Replace(now, *made);
    if (outcome == DoorFileOutcome::kDone) return Rewritten::kDone;
    if (outcome == DoorFileOutcome::kBusy) return Rewritten::kBusy;
    if (outcome == DoorFileOutcome::kFailed && !door.failed_work_name().empty()) {
      Raise(door.code(), "rename", FileName::FromHost(door.failed_work_name()));
    }
    if (outcome == DoorFileOutcome::kFailed) Raise(door.code(), "write", name);
  }
  return Rewritten::kBusy;  // changed at every read: someone keeps rewriting it
}

}  // namespace hord
