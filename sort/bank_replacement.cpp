#include "sort/bank_replacement.h"

#include <cerrno>
#include <optional>

#include "platform/files/file_name.h"
#include "platform/files/file_ops.h"
#include "platform/files/replacement_file.h"
#include "platform/files/write_lease.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

std::string Display(const std::string& path) { return FileName::FromHost(path).DisplayText(); }

void Fail(const FileResult& failed, const std::string& path) {
  RaiseRunTimeError(failed.code != 0 ? failed.code : DosCodeForErrno(failed.error), "rename",
                    Display(path));
}

bool CannotExchange(const FileResult& result) {
  return result.error == EINVAL || result.error == ENOSYS || result.error == EOPNOTSUPP;
}

// The work file to the bank's name; the old bank to the work file's name, or, where the file
// system cannot swap two names, to the backup's (through a second name, so that the bank's name
// never goes missing). True for the swap.
bool PutInPlace(FileSystem& file_system, const SortFiles& files) {
  FileResult exchanged = TryExchange(file_system, files.work, files.bank);
  if (exchanged.ok()) return true;
  if (!CannotExchange(exchanged)) Fail(exchanged, files.work);
  std::string second_name = TemporaryNameBeside(file_system, files.backup);
  if (FileResult linked = LinkOrCopy(file_system, files.bank, second_name); linked.failed()) {
    RaiseRunTimeError(DosCodeForErrno(linked.error), "copy", Display(files.bank));
  }
  if (FileResult renamed = TryRename(file_system, second_name, files.backup); renamed.failed()) {
    (void)TryErase(file_system, second_name);
    Fail(renamed, files.backup);
  }
  // A backup that is a name of the old bank already (a rotation stopped before its last step)
  // takes no rename: the host does nothing for two names of one file, and the second stays.
  struct stat left;
  if (file_system.EntryStatus(second_name, left).ok()) (void)TryErase(file_system, second_name);
  if (FileResult renamed = TryRename(file_system, files.work, files.bank); renamed.failed()) {
    Fail(renamed, files.work);
  }
  return false;
}

// The old bank back at its name, after another program's open found it.
void PutBack(FileSystem& file_system, const SortFiles& files, bool swapped) {
  FileResult back = swapped ? TryExchange(file_system, files.work, files.bank)
                            : TryRename(file_system, files.backup, files.bank);
  if (back.failed()) Fail(back, files.bank);
}

// An open that found the old bank by its name just before the swap may come to the lease only
// after it was let go; a second lease on the old bank, asked and let go at once, shows it.
bool NoOtherOpen(const BankHold& hold) {
  WriteLease again(hold.fd());
  if (again.outcome() == WriteLease::Outcome::kOpenElsewhere) return false;
  return !again.LetGo();
}

Replacement Kept(BankObstacle obstacle) { return {false, std::move(obstacle), {}, {}}; }

Replacement Changed() {
  BankObstacle changed;
  changed.kind = BankObstacle::Kind::kChanged;
  return Kept(changed);
}

}  // namespace

Replacement ReplaceBank(FileSystem& file_system, BankHold& hold, const SortFiles& files,
                        const FileIdentity& work, const std::vector<uint8_t>& sorted,
                        const std::function<void()>& before_replace) {
  RequireAtName(file_system, files.work, work);
  if (!NameLeadsTo(file_system, files.bank, hold.identity())) {
    throw Refusal("Refused: " + Display(files.bank) +
                  " was replaced by another program while it was sorted. Nothing was changed.");
  }
  std::optional<WriteLease> lease;
  if (hold.lease_possible()) {
    lease.emplace(hold.fd());
    if (lease->outcome() == WriteLease::Outcome::kUnavailable) hold.NoLease();
    if (lease->outcome() == WriteLease::Outcome::kOpenElsewhere) return Kept(hold.OpenElsewhere());
  }
  if (!hold.lease_possible()) {
    if (BankObstacle open = hold.OpenElsewhere(); !open.holders.empty()) return Kept(open);
  }
  if (!hold.Holds(sorted)) return Changed();
  before_replace();
  if (lease && lease->broken()) return Kept(hold.OpenElsewhere());
  // The backup's name must take the old bank; a folder there would stop the rotation halfway.
  if (IsFolder(file_system, files.backup)) Fail(FileResult::Failed(EISDIR), files.backup);
  const bool swapped = PutInPlace(file_system, files);
  if (lease && (lease->LetGo() || !NoOtherOpen(hold))) {
    PutBack(file_system, files, swapped);  // the opener found the old bank: it is the bank again
    return Kept(hold.OpenElsewhere());
  }
  FileResult backup;
  if (swapped) backup = TryRename(file_system, files.work, files.backup);
  return {true, {}, backup, SyncFolderOf(file_system, files.bank)};
}

void RequireBackup(const Replacement& replacement, const SortFiles& files) {
  if (replacement.backup_failed.failed()) Fail(replacement.backup_failed, files.work);
  if (replacement.folder_sync_failed.failed()) {
    RaiseRunTimeError(kDiskWriteError, "write", Display(files.bank));
  }
}

}  // namespace hord
