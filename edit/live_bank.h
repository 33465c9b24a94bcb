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

  // Changes the records at `indexes` (ascending) in turn. Under a record's locks,
  // `decide(i, now)` is given indexes[i]'s record as it is now and answers the record to
  // write, or nothing; only the bytes that differ are written, and then `written(i, before,
  // after)` is told. Neighbouring records
  // are locked and read together, a run at a time, where no other program holds any of them;
  // a run that meets a lock goes record by record, waiting for each. kLocked: `stopped` is the
  // i that stayed locked, and nothing from it on was changed.
  using ManyDecider =
      std::function<std::optional<AccountRecord>(size_t i, const AccountRecord& now)>;
  using Written =
      std::function<void(size_t i, const AccountRecord& before, const AccountRecord& after)>;
  Outcome ChangeAll(const std::vector<int32_t>& indexes, const ManyDecider& decide,
                    const Written& written, size_t& stopped);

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
  // Decides on `now`, read under the locks, writes, and tells.
  void ChangeHeld(size_t i, int32_t index, AccountRecord now, const ManyDecider& decide,
                  const Written& written);
  // indexes[at] to indexes[end - 1] under one lock and one read; false, with nothing done,
  // when another program holds any of their records.
  bool TryRun(const std::vector<int32_t>& indexes, size_t at, size_t end, const ManyDecider& decide,
              const Written& written);
  bool TryAddAt(int32_t index, const AccountRecord& account);
  bool TryAppend(const AccountRecord& account, int32_t& index);

  TypedFile file_;
  Clock& clock_;
  std::vector<AccountRecord> records_;
  std::vector<AccountRecord> run_;  // the records of a run, as read under its lock
};

}  // namespace hord
