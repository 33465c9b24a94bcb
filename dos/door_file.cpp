#include "dos/door_file.h"

#include <optional>

#include "dos/replacing_save.h"
#include "dos/timing.h"
#include "dos/wait_within.h"
#include "platform/file_locks.h"
#include "platform/host_open.h"
#include "platform/new_file.h"
#include "platform/open_holders.h"
#include "platform/posix_io.h"
#include "platform/runtime_error.h"
#include "platform/write_lease.h"

namespace hord {
namespace {

// The opens are tried eleven times, 5 ms apart, as they always were.
constexpr int kOpenRetries = 10;
constexpr int32_t kOpenRetryPauseMs = 5;
constexpr size_t kReadBlock = 4096;

// The file as it is now, from its start.
bool ReadWhole(int fd, std::string& bytes) {
  bytes.clear();
  char block[kReadBlock];
  for (off_t at = 0;;) {
    IoResult got = ReadFullyAt(fd, block, sizeof block, at);
    if (got.failed()) return false;
    bytes.append(block, got.bytes);
    at += static_cast<off_t>(got.bytes);
    if (got.bytes < sizeof block) return true;
  }
}

// Both of the door's locks on the open file, held while this lives. A host that has neither
// kind gives the door none either: only a lock another program holds counts.
class DoorLocks {
 public:
  DoorLocks(int fd, bool exclusive) : fd_(fd) {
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
  int fd_;
  LockTry record_ = LockTry::kFailed;
  LockTry flock_ = LockTry::kFailed;
};

std::string HoldersOf(const FileDescriptor& fd) {
  std::string shown;
  for (const OpenHolder& holder : ProcessesWithFileOpen(IdentityOf(fd))) {
    if (!shown.empty()) shown += ", ";
    shown += "pid " + std::to_string(holder.pid) + " " + holder.command;
  }
  return shown;
}

// Read and write when this user may, else read only (the locks that need writing then fail
// and are left out).
HostOpen OpenDoorFile(Clock& clock, const FileName& name) {
  HostFile file(name);
  HostOpen opened;
  for (int left = kOpenRetries;; --left) {
    opened = file.OpenExisting(FileAccess::kReadWrite);
    if (opened.code == kAccessDenied) opened = file.OpenExisting(FileAccess::kRead);
    if (opened.fd.is_open() || opened.code == kFileNotFound || left == 0) return opened;
    WaitMs(clock, kOpenRetryPauseMs);
  }
}

}  // namespace

DoorFile::DoorFile(Clock& clock, FileName name, int32_t wait_ms)
    : clock_(clock), name_(std::move(name)), wait_ms_(wait_ms) {}

template <typename Attempt>
DoorFileOutcome DoorFile::WithinWait(Attempt attempt) {
  DoorFileOutcome outcome = DoorFileOutcome::kBusy;
  holders_.clear();
  RetryWithin(clock_, wait_ms_, [&] {
    outcome = attempt();
    return outcome != DoorFileOutcome::kBusy;
  });
  return outcome;
}

DoorFileOutcome DoorFile::Read(std::string& bytes) {
  return WithinWait([&] { return TryRead(bytes); });
}

DoorFileOutcome DoorFile::TryRead(std::string& bytes) {
  HostOpen opened = OpenDoorFile(clock_, name_);
  missing_ = opened.code == kFileNotFound;
  if (missing_) {
    bytes.clear();
    return DoorFileOutcome::kDone;
  }
  if (!opened.fd.is_open()) {
    code_ = opened.code;
    return DoorFileOutcome::kFailed;
  }
  DoorLocks locks(opened.fd.get(), /*exclusive=*/false);
  if (locks.busy()) {
    holders_ = HoldersOf(opened.fd);
    return DoorFileOutcome::kBusy;
  }
  if (!ReadWhole(opened.fd.get(), bytes)) {
    code_ = kDiskReadError;
    return DoorFileOutcome::kFailed;
  }
  // Empty while another program has it open: most likely a door between emptying and writing.
  if (bytes.empty() &&
      WriteLease(opened.fd.get()).outcome() == WriteLease::Outcome::kOpenElsewhere) {
    holders_ = HoldersOf(opened.fd);
    return DoorFileOutcome::kBusy;
  }
  return DoorFileOutcome::kDone;
}

DoorFileOutcome DoorFile::Replace(std::string_view expected, std::string_view text) {
  return WithinWait([&] { return TryReplace(expected, text); });
}

DoorFileOutcome DoorFile::TryReplace(std::string_view expected, std::string_view text) {
  HostOpen opened = OpenDoorFile(clock_, name_);
  std::optional<DoorLocks> locks;
  // Still what was read: under the locks, and once more under the lease.
  auto unchanged = [&](DoorFileOutcome& outcome) {
    std::string now;
    if (!ReadWhole(opened.fd.get(), now)) {
      code_ = kDiskReadError;
      outcome = DoorFileOutcome::kFailed;
      return false;
    }
    outcome = DoorFileOutcome::kChanged;
    return now == expected;
  };
  DoorFileOutcome outcome = DoorFileOutcome::kDone;
  if (opened.fd.is_open()) {
    locks.emplace(opened.fd.get(), /*exclusive=*/true);
    if (locks->busy()) {
      holders_ = HoldersOf(opened.fd);
      return DoorFileOutcome::kBusy;
    }
    if (!unchanged(outcome)) return outcome;
  } else if (opened.code != kFileNotFound) {
    code_ = opened.code;
    return DoorFileOutcome::kFailed;
  } else if (!expected.empty()) {
    return DoorFileOutcome::kChanged;  // removed since it was read
  }

  ReplacingSave save(name_);
  HostOpen created = save.Create();
  if (!created.fd.is_open()) {
    code_ = created.code;
    return DoorFileOutcome::kFailed;
  }
  // Written in place, the file stays the one every open has: the locks are enough. A new file
  // takes the old one's name only while nobody else has the old one open.
  std::optional<WriteLease> lease;
  if (!save.in_place() && opened.fd.is_open()) {
    lease.emplace(opened.fd.get());
    if (lease->outcome() == WriteLease::Outcome::kOpenElsewhere) {
      holders_ = HoldersOf(opened.fd);
      save.Abandon();
      return DoorFileOutcome::kBusy;
    }
    // A program that wrote and closed between the check above and the lease is seen now.
    if (!unchanged(outcome)) {
      save.Abandon();
      return outcome;
    }
  }
  lease_unavailable_ = lease && lease->outcome() == WriteLease::Outcome::kUnavailable;
  if (!WriteAll(created.fd.get(), text.data(), text.size()).complete(text.size())) {
    save.Abandon();
    code_ = kDiskWriteError;
    return DoorFileOutcome::kFailed;
  }
  const bool leased = lease && lease->held();
  if (leased && lease->broken()) {
    save.Abandon();
    return DoorFileOutcome::kBusy;
  }
  // An open that began while the lease was held found the old file by its name: it must find
  // it there when the lease is let go.
  const int code =
      save.CommitBySwap(std::move(created.fd), [&] { return !(leased && lease->LetGo()); });
  if (code == ReplacingSave::kSwappedBack) return DoorFileOutcome::kBusy;
  if (code != 0) {
    code_ = code;
    return DoorFileOutcome::kFailed;
  }
  return DoorFileOutcome::kDone;
}

}  // namespace hord
