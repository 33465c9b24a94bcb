#include "edit/live_bank.h"

#include "bank/account_merge.h"
#include "bank/data_bank.h"
#include "dos/wait_within.h"

namespace hord {
namespace {

constexpr size_t kScanBufferBytes = 64 * 1024;
// Records locked and read together, when the ones to change lie this close: a lock and a read
// per run instead of per record, held for the few microseconds the run takes.
constexpr int32_t kRunRecords = 64;

}  // namespace

LiveBank::LiveBank(FileSystem& files, FileName name, Clock& clock)
    : file_(files, std::move(name), AccountRecord::kSize), clock_(clock) {
  file_.Reset(FileAccess::kReadWrite);
  const int64_t count = file_.known_records();
  if (count > DataBank::kMaxRecords) {
    file_.Close();
    throw BankTooLarge(file_.name(), count);
  }
  records_.resize(static_cast<size_t>(count));
  file_.SetReadAhead(kScanBufferBytes);
  for (AccountRecord& record : records_) file_.Read(record.bytes().data());
  file_.SetReadAhead(kRunRecords * AccountRecord::kSize);  // a run's records in one read
}

LiveBank::~LiveBank() = default;

void LiveBank::Close() {
  if (file_.is_open()) file_.Close();
}

template <typename Work>
LiveBank::Outcome LiveBank::UnderLocks(int32_t index, int32_t wait_ms, Work work) {
  const bool done = RetryWithin(clock_, wait_ms, [&] {
    RecordLock lock = file_.LockRecords(index, 1);
    if (lock.busy()) return false;
    // A door that takes flock around its writes holds the whole file.
    if (file_.TryFlock() == LockTry::kBusy) return false;
    work();
    file_.ReleaseFlock();
    return true;
  });
  return done ? Outcome::kDone : Outcome::kLocked;
}

void LiveBank::ChangeHeld(size_t i, int32_t index, AccountRecord now, const ManyDecider& decide,
                          const Written& written) {
  const AccountRecord before = now;
  if (std::optional<AccountRecord> after = decide(i, now)) {
    WriteChanged(index, now, *after);
    if (now != before) written(i, before, now);
  }
  records_[static_cast<size_t>(index)] = now;
}

bool LiveBank::TryRun(const std::vector<int32_t>& indexes, size_t at, size_t end,
                      const ManyDecider& decide, const Written& written) {
  const int32_t first = indexes[at];
  const int32_t count = indexes[end - 1] - first + 1;
  RecordLock lock = file_.LockRecords(first, count);
  if (lock.busy() || file_.TryFlock() == LockTry::kBusy) return false;
  run_.resize(static_cast<size_t>(count));
  file_.Seek(first);
  for (AccountRecord& record : run_) file_.Read(record.bytes().data());
  for (size_t i = at; i < end; ++i) {
    ChangeHeld(i, indexes[i], run_[static_cast<size_t>(indexes[i] - first)], decide, written);
  }
  file_.ReleaseFlock();
  return true;
}

LiveBank::Outcome LiveBank::ChangeAll(const std::vector<int32_t>& indexes,
                                      const ManyDecider& decide, const Written& written,
                                      size_t& stopped) {
  for (size_t at = 0; at < indexes.size();) {
    size_t end = at + 1;
    while (end < indexes.size() && indexes[end] - indexes[at] < kRunRecords) ++end;
    if (end - at == 1 || !TryRun(indexes, at, end, decide, written)) {
      for (size_t i = at; i < end; ++i) {
        const int32_t index = indexes[i];
        const Outcome outcome = UnderLocks(index, kLockedRecordWaitMs, [&] {
          AccountRecord now;
          file_.Seek(index);
          file_.Read(now.bytes().data());
          ChangeHeld(i, index, now, decide, written);
        });
        if (outcome == Outcome::kLocked) {
          stopped = i;
          return outcome;
        }
      }
    }
    at = end;
  }
  return Outcome::kDone;
}

// Only the bytes from the first to the last that change: a door that writes the record
// without its lock in the instant between the read and this write keeps the fields it wrote
// unless they lie between two fields that change here.
void LiveBank::WriteChanged(int32_t index, AccountRecord& now, const AccountRecord& to_write) {
  const ChangedBytes changed = ChangedBytesOf(now, to_write);
  if (changed.empty()) return;
  file_.Seek(index);
  file_.WritePart(to_write.bytes().data(), changed.first, changed.end, now.bytes().data());
  now = to_write;
}

bool LiveBank::TryAddAt(int32_t index, const AccountRecord& account) {
  bool added = false;
  // A slot another program holds locked is not free; one the door filled meanwhile neither.
  const Outcome outcome = UnderLocks(index, 0, [&] {
    AccountRecord now;
    file_.Seek(index);
    file_.Read(now.bytes().data());
    records_[static_cast<size_t>(index)] = now;
    if (now.IsFreeSlot()) {
      file_.Seek(index);
      file_.Write(account.bytes().data(), now.bytes().data());
      records_[static_cast<size_t>(index)] = account;
      added = true;
    }
  });
  return outcome == Outcome::kDone && added;
}

bool LiveBank::TryAppend(const AccountRecord& account, int32_t& index) {
  const int64_t end = file_.Size();
  // A caller the door appended is never written over: the end as it is under the lock.
  if (end != static_cast<int64_t>(records_.size())) {
    for (int64_t at = static_cast<int64_t>(records_.size()); at < end; ++at) {
      AccountRecord appended;
      file_.Seek(at);
      file_.Read(appended.bytes().data());
      records_.push_back(appended);
    }
    return false;
  }
  if (end >= DataBank::kMaxRecords) {
    throw BankFull("The data bank ", file_.name().DisplayText(), "");
  }
  file_.Seek(end);
  file_.Write(account.bytes().data());
  records_.push_back(account);
  index = static_cast<int32_t>(end);
  return true;
}

LiveBank::Outcome LiveBank::Add(const AccountRecord& account, int32_t& index) {
  for (size_t at = 1; at < records_.size(); ++at) {
    if (records_[at].IsFreeSlot() && TryAddAt(static_cast<int32_t>(at), account)) {
      index = static_cast<int32_t>(at);
      return Outcome::kDone;
    }
  }
  for (;;) {
    bool appended = false;
    const Outcome outcome = UnderLocks(static_cast<int32_t>(records_.size()), kLockedRecordWaitMs,
                                       [&] { appended = TryAppend(account, index); });
    if (outcome == Outcome::kLocked) return outcome;
    if (appended) return Outcome::kDone;
  }
}

}  // namespace hord
