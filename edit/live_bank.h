// The data bank as HordEdit changes it beside the running door: one open for the whole run,
// every record read once at the start, and each change made under the door's locks on its
// record (the record lock and `flock`), on the record read again under them, writing only the
// bytes that change. What was written reaches the disk at `Close`, in one sync.
//
// A record another program holds locked is waited for as the imports wait; one still held
// after the wait is answered kLocked, with nothing written. Failures of the file raise the
// numbered run-time error at the failing call.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "bank/account_record.h"
#include "platform/clock.h"
#include "platform/files/file_name.h"
#include "platform/files/typed_file.h"

namespace hord {

class LiveBank {
 public:
  enum class Outcome : uint8_t { kDone, kLocked };

  // Opens the existing bank for reading and writing and reads it; a bank of more records than
  // can be indexed is refused.
  LiveBank(FileSystem& files, FileName name, Clock& clock);
  ~LiveBank();  // a bank left open by a failure closes without its sync

  // The records as read at the start, with this run's writes in them.
  const std::vector<AccountRecord>& records() const { return records_; }
  const FileName& name() const { return file_.name(); }

  // Under the record's locks, `decide` is given the record as it is now and answers the record
  // to write, or nothing. Written: the bytes that differ.
  using Decider = std::function<std::optional<AccountRecord>(const AccountRecord& now)>;
  Outcome Change(int32_t index, const Decider& decide);

  // An account added as the editor's F2 adds one: into the first free record (a name that
  // begins with "*", record 0 aside) still free under its lock, else at the end under a lock
  // there. `index` is where it went.
  Outcome Add(const AccountRecord& account, int32_t& index);

  // What was written goes on the disk; a failed sync raises 101.
  void Close();

 private:
  // Takes the locks on the record, trying again for at most `wait_ms`; `work` runs under them.
  template <typename Work>
  Outcome UnderLocks(int32_t index, int32_t wait_ms, Work work);
  void WriteChanged(int32_t index, AccountRecord& now, const AccountRecord& to_write);
  bool TryAddAt(int32_t index, const AccountRecord& account);
  bool TryAppend(const AccountRecord& account, int32_t& index);

  TypedFile file_;
  Clock& clock_;
  std::vector<AccountRecord> records_;
};

}  // namespace hord
