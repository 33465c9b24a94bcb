// A small door file that the door rewrites while these tools run (the summary table, the
// configuration), read and replaced on the door's own terms.
//
// It is read under the two locks a door takes, a record lock on the whole file and `flock`, so
// that a door that locks around its rewrite is never caught half way; a file another program
// holds locked is tried again, and so is an empty one that another program has open (a door
// between emptying it and writing it), so that the totals are never read as zeros then.
//
// It is replaced only under both locks, only while it still holds the bytes that were read,
// and only while no other program has it open: a write lease is the kernel's proof of that.
// The new file is made beside it and the two swap names; if another program began to open the
// old file meanwhile (the lease broke), the names are swapped back at once so that it finds
// the old file at its name, and the save is tried again. Where no lease can be had (not the
// file's owner, a file system without leases) the save goes on the other checks alone, and
// says so through `lease_unavailable`.
//
// Busy files are tried again in short sleeps on the clock for up to the wait limit; then the
// read or the save gives up with nothing changed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/files/file_name.h"
#include "platform/files/file_system.h"
#include "platform/files/new_file.h"

namespace hord {

// How long a busy door file is waited for: by the batch run, and by a screen, where the sysop
// waits in front of it.
inline constexpr int32_t kBatchWaitMs = 60'000;
inline constexpr int32_t kScreenWaitMs = 5'000;

enum class DoorFileOutcome {
  kDone,
  kBusy,     // another program kept it locked or open for the whole wait
  kChanged,  // it no longer holds what was read
  kFailed,   // it could not be opened, read or written: `code` says how
};

// The whole file open on `fd`, from its start; false when a read failed.
bool ReadWholeFile(const FileDescriptor& fd, std::string& bytes);

class DoorFile {
 public:
  DoorFile(FileSystem& files, Clock& clock, FileName name, int32_t wait_ms);

  // The whole file into `bytes`. A missing file reads as nothing (kDone) and `missing` says so.
  DoorFileOutcome Read(std::string& bytes);
  // Puts `text` in the file's place while it still holds `expected` (what `Read` gave; nothing
  // for a missing file, which is then made).
  DoorFileOutcome Replace(std::string_view expected, std::string_view text);

  // Told once per read or save when it begins to wait, with who keeps the file busy as far as
  // can be seen (see `holders`), for a line that says what the wait is for.
  using WaitNotice = std::function<void(const std::string& holders)>;
  void OnWait(WaitNotice told) { on_wait_ = std::move(told); }

  bool missing() const { return missing_; }
  // The DOS code of the failure after kFailed.
  int code() const { return code_; }
  // After a kFailed replacement: the host path of the work name beside the file whose call
  // failed, when it was not the file's own name; else empty.
  const std::string& failed_work_name() const { return failed_work_name_; }
  // After a kFailed replacement written in place: the write failed part way and the old bytes
  // could not be put back either (a full copy-on-write disk).
  bool torn() const { return torn_; }
  // After kBusy: the processes that had the file open, as far as this user may see
  // ("pid 812 dosemu"), else empty.
  const std::string& holders() const { return holders_; }
  // The last replacement could not ask for a lease.
  bool lease_unavailable() const { return lease_unavailable_; }
  const FileName& name() const { return name_; }

 private:
  // One try of each; kBusy when it is worth trying again.
  DoorFileOutcome TryRead(std::string& bytes);
  DoorFileOutcome TryReplace(std::string_view expected, std::string_view text);
  template <typename Attempt>
  DoorFileOutcome WithinWait(Attempt attempt);

  FileSystem& files_;
  Clock& clock_;
  FileName name_;
  int32_t wait_ms_;
  bool missing_ = false;
  int code_ = 0;
  std::string failed_work_name_;
  bool torn_ = false;
  std::string holders_;
  FileIdentity busy_file_;  // the file the last busy try found
  WaitNotice on_wait_;
  bool lease_unavailable_ = false;
};

}  // namespace hord
