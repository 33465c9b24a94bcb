// HordSort's hold on the data bank for one run, all on one open of the file: the own-run lock
// that keeps a second run out from the start to the end (see rewrite_lock.h), and, while the run
// reads, sorts and replaces the bank, the door's two kinds of lock on the whole of it (an
// open-file-description write lock and `flock`, which do not see each other), so that a door
// using either waits or is told "locked" instead of writing into a file about to be replaced.
// The write lease of the replacement is asked on the same open, since the kernel grants a lease
// to a file's only open.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files/file_locks.h"
#include "platform/files/file_system.h"
#include "platform/files/open_holders.h"
#include "platform/files/rewrite_lock.h"
#include "sort/sort_files.h"

namespace hord {

// What keeps the run from the bank just now.
struct BankObstacle {
  enum class Kind { kNone, kRecordLock, kFlock, kOpen, kChanged, kLeased };
  Kind kind = Kind::kNone;
  ByteRange locked;                 // kRecordLock: the range another program holds
  std::vector<OpenHolder> holders;  // kOpen: the processes seen with it open, if any
  bool operator==(const BankObstacle&) const = default;
  explicit operator bool() const { return kind != Kind::kNone; }
};

// What the obstacle is, for the operator: "it is open in process 812 (dosemu)".
std::string DescribeObstacle(const BankObstacle& obstacle);

class BankHold {
 public:
  // Opens the data bank and takes the own-run lock. Refuses (`Refusal`) a bank that another
  // run of HordSort is sorting, one that another program locks as a whole, and one with more
  // than one name (hard links), which a replacement would split. With `clear_leftovers`,
  // what a stopped rotation left is put right first (see `SettleLeftRotation`), once the lock
  // is held, so its second names are not counted. A bank another program is replacing just
  // now (it holds a lease on it) is tried again after each call of `wait`, which ends the run
  // when its time is up.
  // `clock` paces the looks through /proc while the run waits (see `OpenHolderWatch`).
  using Wait = std::function<void(const BankObstacle&)>;
  BankHold(FileSystem& file_system, Clock& clock, const SortFiles& files, bool clear_leftovers,
           const Wait& wait);

  // Takes the door's two locks on the whole bank and, with `open_too`, makes sure that no
  // other program has it open (a write lease asked and let go at once, or where no lease can
  // be had the processes in /proc). On an obstacle nothing is kept and it is told. Called at
  // each poll of a wait: /proc is read at most once a second here, and what decides the
  // replacement looks again (`OpenElsewhere`).
  BankObstacle TakeDoorLocks(bool open_too);
  void LetGoOfDoorLocks();

  // Every byte of the bank as it is now, read through the held open.
  std::vector<uint8_t> ReadBank() const;
  // True when the bank holds `bytes` and nothing else, byte for byte; read a piece at a time,
  // so that the check costs no second copy of the bank.
  bool Holds(const std::vector<uint8_t>& bytes) const;

  // Tells a second run that this one is a /RESTORE, which adds to the bank.
  void MarkRestoring() { lock_.MarkAdding(); }

  const FileDescriptor& fd() const { return lock_.fd(); }
  // The bank as it was found: its owner, group and permission bits for the files made from it.
  const struct stat& info() const { return lock_.info(); }
  FileIdentity identity() const { return FileIdentity::Of(lock_.info()); }
  // False once a lease could not be had: whether another program has the bank open is then
  // known only as far as /proc shows it.
  bool lease_possible() const { return lease_possible_; }

  // The processes seen with the bank open, for an obstacle of kind kOpen.
  BankObstacle OpenElsewhere() const;
  void NoLease() { lease_possible_ = false; }

 private:
  FileSystem& file_system_;
  OpenHolderWatch holders_;
  const SortFiles& files_;
  RewriteLock lock_;
  bool record_locked_ = false;
  bool flocked_ = false;
  bool lease_possible_ = true;
};

}  // namespace hord
