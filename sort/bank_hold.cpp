/*
 * Opens the data bank under the own-run lock and, on that same open, takes and drops the door's
 * locks, reads the bank and compares it with bytes in memory. The constructor throws on a bank
 * this run may not sort; after it, `TakeDoorLocks` can be called repeatedly and returns a
 * `BankObstacle` when someone else is in the way. Flags remember which door locks are held and
 * whether a lease can be had. `ReadBank` and `Holds` take no lock themselves, so what they find
 * stays true only while the caller keeps other writers out.
 */
#include "sort/bank_hold.h"

#include <algorithm>
#include <cerrno>

#include "bank/account_record.h"
#include "platform/files/file_name.h"
#include "platform/files/mount_check.h"
#include "platform/files/open_checks.h"
#include "platform/files/write_lease.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

std::string Display(const std::string& path) { return FileName::FromHost(path).DisplayText(); }

RewriteLock LockAgainstOtherRuns(FileSystem& file_system, Clock& clock, const SortFiles& files,
                                 bool clear_leftovers, const BankHold::Wait& wait) {
  // A FIFO or device is refused before an open could hang on it or set it going.
  if (struct stat found; file_system.PathStatus(files.bank, found).ok()) {
    RefuseSpecialFile(files.bank, found);
  }
  RewriteLock lock(file_system, files.bank);
  OpenHolderWatch lease_holders(file_system, clock, LeaseHolders, nullptr);
  // A lease is the one obstacle waited for here. Each round tries a new lock on the name, and the
  // loop has no time limit of its own: `wait` must throw to end it while the lease lasts.
  while (lock.outcome() == RewriteLock::Outcome::kLeased) {
    BankObstacle leased{BankObstacle::Kind::kLeased, {}, {}};
    if (struct stat found; file_system.PathStatus(files.bank, found).ok()) {
      leased.holders = lease_holders.Holders(FileIdentity::Of(found));
    }
    wait(leased);
    lock = RewriteLock(file_system, files.bank);
  }
  switch (lock.outcome()) {
    case RewriteLock::Outcome::kLocked:
      break;
    case RewriteLock::Outcome::kBusy:
    case RewriteLock::Outcome::kReplaced:
      throw Refusal("Refused: " + Display(files.bank) +
                    " is being sorted by another run of HordSort. Run it again when that one "
                    "has ended. Nothing was changed.");
    case RewriteLock::Outcome::kAdding:
      throw Refusal("Refused: another run of HordSort is restoring an account into " +
                    Display(files.bank) +
                    " (/RESTORE). Run it again when that one has ended. Nothing was changed.");
    case RewriteLock::Outcome::kHeldElsewhere:
    // The loop above ends only on another outcome, so a lease does not arrive here.
    case RewriteLock::Outcome::kLeased:
      throw Refusal("Refused: another program holds " + Display(files.bank) +
                    " locked as a whole. Nothing was changed.");
    case RewriteLock::Outcome::kFailed:
      RaiseRunTimeError(DosCodeForErrno(lock.error()), "open", Display(files.bank));
  }
  // The first look went by name before the open; this one goes by what the lock found, in case the
  // name was given to another file between the two.
  RefuseSpecialFile(files.bank, lock.info());
  nlink_t names = lock.info().st_nlink;
  if (clear_leftovers) {
    // A rotation stopped half-way may have left the old bank, or a second name of the bank.
    SettleLeftRotation(file_system, files);
    // The count in `lock.info()` may include a name that the settling has just removed, so it is
    // read again from the open file. If that fails the earlier count stands, which can refuse the
    // run but not hide a link.
    if (struct stat now; lock.fd().Status(now).ok()) names = now.st_nlink;
  }
  if (names > 1) {
    throw Refusal("Refused: " + Display(files.bank) + " has " + std::to_string(names) +
                  " names (hard links, as when another node's folder links it); a sort would "
                  "leave the other names on the old file. Nothing was changed.");
  }
  // A bind mount splits the bank as a second name does, and adds no link to count.
  if (MountSplit split = FindMountSplit(file_system, files.bank, lock.info())) {
    throw Refusal("Refused: " + Display(files.bank) + " " + MountSplitWords(split) +
                  "; a sort would leave " +
                  (split.kind == MountSplit::Kind::kMountRoot ? "the mount" : "that place") +
                  " on the old file. Nothing was changed.");
  }
  return lock;
}

}  // namespace

// Gives the part of a sentence that follows the bank's name and a colon, without a full stop.
// `kNone` gives an empty string.
std::string DescribeObstacle(const BankObstacle& obstacle) {
  using Kind = BankObstacle::Kind;
  switch (obstacle.kind) {
    case Kind::kNone:
      break;
    case Kind::kRecordLock: {
      // Records are counted from 0 in the file and from 1 for the operator: a lock starting at
      // byte `kSize` gives index 1 and is told as #2.
      const off_t first = obstacle.locked.start / AccountRecord::kSize;
      return "another program holds a lock on record #" + std::to_string(first + 1) + " of it";
    }
    case Kind::kFlock:
      return "another program holds it locked (flock)";
    case Kind::kOpen:
      if (obstacle.holders.empty()) return "another program has it open";
      return "it is open in " + ProcessList(obstacle.holders);
    case Kind::kChanged:
      return "it changed while it was sorted";
    case Kind::kLeased:
      return (obstacle.holders.empty() ? std::string("another program")
                                       : ProcessList(obstacle.holders)) +
             " is replacing it just now (it holds a lease on it)";
  }
  return {};
}

// `files` and `file_system` are kept as references, so both must outlive the hold.
BankHold::BankHold(FileSystem& file_system, Clock& clock, const SortFiles& files,
                   bool clear_leftovers, const Wait& wait)
    : file_system_(file_system),
      holders_(file_system, clock),
      files_(files),
      lock_(LockAgainstOtherRuns(file_system, clock, files, clear_leftovers, wait)) {}

// Tries the record lock, then `flock`, then the check for other opens, and stops at the first
// obstacle. A later step that fails gives back the earlier locks too, so the caller has either
// both or neither and can sleep without blocking the door.
BankObstacle BankHold::TakeDoorLocks(bool open_too) {
  BankObstacle obstacle;
  if (TryRecordLock(fd(), kWholeFile) != LockTry::kTaken) {
    obstacle.kind = BankObstacle::Kind::kRecordLock;
    obstacle.locked = ConflictingRecordLock(fd(), kWholeFile);
  } else {
    record_locked_ = true;
    if (TryFlock(fd()) == LockTry::kTaken) {
      flocked_ = true;
    } else {
      obstacle.kind = BankObstacle::Kind::kFlock;
    }
  }
  if (!obstacle && open_too) {
    WriteLease probe(fd());
    // The flag is not set back in this class, so one failed try makes the rest of the run rely on
    // /proc.
    if (probe.outcome() == WriteLease::Outcome::kUnavailable) NoLease();
    if (probe.outcome() == WriteLease::Outcome::kOpenElsewhere || !lease_possible_) {
      BankObstacle open;
      open.kind = BankObstacle::Kind::kOpen;
      open.holders = holders_.Holders(identity());
      // While leases can be had, a refused one proves another open even when /proc names nobody.
      // Without leases an empty list proves nothing, and the run goes on.
      if (lease_possible_ || !open.holders.empty()) obstacle = open;
    }
  }
  if (obstacle) LetGoOfDoorLocks();
  return obstacle;
}

// Releases only what the flags say is held, so it may be called at any time, also twice. The
// own-run lock stays.
void BankHold::LetGoOfDoorLocks() {
  if (flocked_) ReleaseFlock(fd());
  if (record_locked_) ReleaseRecordLock(fd(), kWholeFile);
  flocked_ = record_locked_ = false;
}

// Looks through /proc afresh, not through the paced watch. The kind is kOpen even when no process
// is found, so the result always tests true; a caller that needs proof must look at `holders`.
BankObstacle BankHold::OpenElsewhere() const {
  BankObstacle obstacle;
  obstacle.kind = BankObstacle::Kind::kOpen;
  obstacle.holders = ProcessesWithFileOpen(file_system_, identity());
  return obstacle;
}

std::vector<uint8_t> BankHold::ReadBank() const {
  struct stat now;
  if (fd().Status(now).failed()) RaiseRunTimeError(kDiskReadError, "read", Display(files_.bank));
  std::vector<uint8_t> bytes(static_cast<size_t>(now.st_size));
  FileResult got = fd().ReadFullyAt(bytes.data(), bytes.size(), 0);
  if (got.failed()) RaiseRunTimeError(kDiskReadError, "read", Display(files_.bank));
  bytes.resize(static_cast<size_t>(
      got.moved));  // the door may have cut it meanwhile; a longer file shows next time
  return bytes;
}

// The size is compared first, so a bank of another length is told apart without reading its
// content.
bool BankHold::Holds(const std::vector<uint8_t>& bytes) const {
  struct stat now;
  if (fd().Status(now).failed()) RaiseRunTimeError(kDiskReadError, "read", Display(files_.bank));
  if (static_cast<size_t>(now.st_size) != bytes.size()) return false;
  switch (CompareAt(fd(), 0, bytes.data(), bytes.size())) {
    // The call throws, so this case does not run on into the next.
    case Comparison::kUnread:
      RaiseRunTimeError(kDiskReadError, "read", Display(files_.bank));
    case Comparison::kDifferent:
      return false;
    case Comparison::kSame:
      break;
  }
  // A door that appended after the size was taken shows as a byte past the end.
  uint8_t past_end;
  FileResult beyond = fd().ReadFullyAt(&past_end, 1, static_cast<off_t>(bytes.size()));
  // For 300 bytes in memory this reads one byte at offset 300: none moved means the bank ends
  // there, one means it grew. A failed read counts as not holding, which keeps the bank from being
  // replaced.
  return beyond.ok() && beyond.moved == 0;
}

}  // namespace hord
