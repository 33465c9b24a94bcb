#include "dos/door_file.h"

#include <optional>

#include "dos/replacing_save.h"
#include "dos/timing.h"
#include "dos/wait_within.h"
#include "platform/files/busy_file_waits.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/file_locks.h"
#include "platform/files/file_swap.h"
#include "platform/files/host_open.h"
#include "platform/files/new_file.h"
#include "platform/files/open_holders.h"
#include "platform/files/write_lease.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

// The opens are tried eleven times, 5 ms apart, as they always were.
constexpr int kOpenRetries = 10;
constexpr int32_t kOpenRetryPauseMs = 5;
constexpr size_t kReadBlock = 4096;

// Both of the door's locks on the open file, held while this lives. A host that has neither
// kind gives the door none either: only a lock another program holds counts.
class DoorLocks {
 public:
  DoorLocks(const FileDescriptor& fd, bool exclusive) : fd_(fd) {
    record_ = TryRecordLock(fd_, kWholeFile, exclusive);
    if (record_ != LockTry::kBusy) flock_ = TryFlock(fd_);
  }
  ~DoorLocks() {
    if (flock_ == LockTry::kTaken) ReleaseFlock(fd_);
    if (record_ == LockTry::kTaken) ReleaseRecordLock(fd_, kWholeFile);
  }
  DoorLocks(const DoorLocks&) = delete;
  DoorLocks& operator=(const DoorLocks&) = delete;

  bool busy() const { return record_ == LockTry::kBusy || flock_ == LockTry::kBusy; }

 private:
  const FileDescriptor& fd_;
  LockTry record_ = LockTry::kFailed;
  LockTry flock_ = LockTry::kFailed;
};

std::string HoldersOf(FileSystem& files, const FileIdentity& file) {
  std::string shown;
  for (const OpenHolder& holder : ProcessesWithFileOpen(files, file)) {
    if (!shown.empty()) shown += ", ";
    shown += "pid " + std::to_string(holder.pid) + " " + holder.command;
  }
  return shown;
}

// Read and write when this user may, else read only (the locks that need writing then fail
// and are left out). The DOS code of the failure, 2 for a missing file.
FileResult OpenDoorFile(FileSystem& files, Clock& clock, const FileName& name, FileDescriptor& fd) {
  HostFile file(files, name);
  for (int left = kOpenRetries;; --left) {
    FileResult opened = file.OpenExisting(FileAccess::kReadWrite, fd);
    if (opened.code == kAccessDenied) opened = file.OpenExisting(FileAccess::kRead, fd);
    // A busy file was waited for already (see busy_file_waits.h).
    if (opened.ok() || opened.code == kFileNotFound || IsBusyOpen(opened) || left == 0) {
      return opened;
    }
    WaitMs(clock, kOpenRetryPauseMs);
  }
}

}  // namespace

bool ReadWholeFile(const FileDescriptor& fd, std::string& bytes) {
  bytes.clear();
  char block[kReadBlock];
  for (off_t at = 0;;) {
    FileResult got = fd.ReadFullyAt(block, sizeof block, at);
    if (got.failed()) return false;
    bytes.append(block, static_cast<size_t>(got.moved));
    at += static_cast<off_t>(got.moved);
    if (got.moved < static_cast<int64_t>(sizeof block)) return true;
  }
}

DoorFile::DoorFile(FileSystem& files, Clock& clock, FileName name, int32_t wait_ms)
    : files_(files), clock_(clock), name_(std::move(name)), wait_ms_(wait_ms) {}

template <typename Attempt>
DoorFileOutcome DoorFile::WithinWait(Attempt attempt) {
  DoorFileOutcome outcome = DoorFileOutcome::kBusy;
  holders_.clear();
  bool told = false;
  RetryWithin(clock_, wait_ms_, [&] {
    outcome = attempt();
    if (outcome != DoorFileOutcome::kBusy) return true;
    if (!told && on_wait_ && wait_ms_ > 0) on_wait_(HoldersOf(files_, busy_file_));
    told = true;
    return false;
  });
  // Who kept it busy is looked up once, for the message: a look through /proc costs a moment.
  if (outcome == DoorFileOutcome::kBusy) holders_ = HoldersOf(files_, busy_file_);
  return outcome;
}

DoorFileOutcome DoorFile::Read(std::string& bytes) {
  return WithinWait([&] { return TryRead(bytes); });
}

DoorFileOutcome DoorFile::TryRead(std::string& bytes) {
  FileDescriptor fd;
  FileResult opened = OpenDoorFile(files_, clock_, name_, fd);
  missing_ = opened.code == kFileNotFound;
  if (missing_) {
    bytes.clear();
    return DoorFileOutcome::kDone;
  }
  if (IsBusyOpen(opened)) return DoorFileOutcome::kBusy;
  if (opened.failed()) {
    code_ = opened.code;
    return DoorFileOutcome::kFailed;
  }
  DoorLocks locks(fd, /*exclusive=*/false);
  if (locks.busy()) {
    busy_file_ = IdentityOf(fd);
    return DoorFileOutcome::kBusy;
  }
  if (!ReadWholeFile(fd, bytes)) {
    code_ = kDiskReadError;
    return DoorFileOutcome::kFailed;
  }
  // What a save stopped half-way left beside it goes, even when no save follows this read.
  RemoveLeftovers(files_, name_.HostPath(files_));
  // Empty while another program has it open: most likely a door between emptying and writing.
  if (bytes.empty() && WriteLease(fd).outcome() == WriteLease::Outcome::kOpenElsewhere) {
    busy_file_ = IdentityOf(fd);
    return DoorFileOutcome::kBusy;
  }
  return DoorFileOutcome::kDone;
}

DoorFileOutcome DoorFile::Replace(std::string_view expected, std::string_view text) {
  failed_work_name_.clear();
  torn_ = false;
  return WithinWait([&] { return TryReplace(expected, text); });
}

DoorFileOutcome DoorFile::TryReplace(std::string_view expected, std::string_view text) {
  FileDescriptor fd;
  FileResult opened = OpenDoorFile(files_, clock_, name_, fd);
  // Still what was read: under the locks, and once more under the lease.
  auto unchanged = [&](DoorFileOutcome& outcome) {
    std::string now;
    if (!ReadWholeFile(fd, now)) {
      code_ = kDiskReadError;
      outcome = DoorFileOutcome::kFailed;
      return false;
    }
    outcome = DoorFileOutcome::kChanged;
    return now == expected;
  };
  DoorFileOutcome outcome = DoorFileOutcome::kDone;
  std::optional<DoorLocks> locks;
  if (opened.ok()) {
    locks.emplace(fd, /*exclusive=*/true);
    if (locks->busy()) {
      busy_file_ = IdentityOf(fd);
      return DoorFileOutcome::kBusy;
    }
    if (!unchanged(outcome)) return outcome;
  } else if (IsBusyOpen(opened)) {
    return DoorFileOutcome::kBusy;
  } else if (opened.code != kFileNotFound) {
    code_ = opened.code;
    return DoorFileOutcome::kFailed;
  } else if (!expected.empty()) {
    return DoorFileOutcome::kChanged;  // removed since it was read
  }

  ReplacingSave save(files_, name_);
  FileDescriptor created;
  if (FileResult made = save.Create(created); made.failed()) {
    code_ = made.code;
    return DoorFileOutcome::kFailed;
  }
  if (save.in_place()) {
    // Under the locks, in one write over the old bytes: the door never finds it emptied.
    const FileResult committed = save.CommitInPlace(std::move(created), text);
    torn_ = save.torn();
    code_ = committed.code;
    return committed.failed() ? DoorFileOutcome::kFailed : DoorFileOutcome::kDone;
  }
  if (!created.WriteAll(text.data(), text.size()).complete(text.size())) {
    save.Abandon();
    code_ = kDiskWriteError;
    return DoorFileOutcome::kFailed;
  }
  // Made where there was none, the file is the one every open has: the locks are enough. A
  // new file takes the old one's name only while nobody else has either open, and while the
  // old one still holds what was read (a program that wrote and closed since the check above
  // is seen now).
  if (!fd.is_open()) {
    const FileResult committed = save.Commit(std::move(created));
    if (committed.failed()) {
      code_ = committed.code;
      return DoorFileOutcome::kFailed;
    }
    return DoorFileOutcome::kDone;
  }
  const SwapResult swap =
      save.CommitBySwap(std::move(created), fd, [&] { return unchanged(outcome); });
  lease_unavailable_ = swap.without_lease;
  switch (swap.outcome) {
    case SwapResult::Outcome::kReplaced:
      if (swap.failure.failed()) break;
      return DoorFileOutcome::kDone;
    case SwapResult::Outcome::kOpenElsewhere:
      busy_file_ = IdentityOf(fd);
      return DoorFileOutcome::kBusy;
    case SwapResult::Outcome::kNotReady:
      return outcome;
    case SwapResult::Outcome::kFailed:
      break;
  }
  code_ = swap.failure.code != 0 ? swap.failure.code : kDiskWriteError;
  // A work name beside the file (one another user took, in a folder open to all) is named.
  if (swap.failed_name != name_.HostPath(files_)) failed_work_name_ = swap.failed_name;
  return DoorFileOutcome::kFailed;
}

}  // namespace hord
