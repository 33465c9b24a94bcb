#include "sort/bank_replacement.h"

#include <cerrno>
#include <optional>

#include "platform/file_name.h"
#include "platform/file_ops.h"
#include "platform/refusal.h"
#include "platform/replacement_file.h"
#include "platform/runtime_error.h"
#include "platform/write_lease.h"

namespace hord {
namespace {

std::string Display(const std::string& path) { return FileName::FromHost(path).DisplayText(); }

void Fail(int code, const std::string& path) { RaiseRunTimeError(code, "rename", Display(path)); }

// The work file to the bank's name; the old bank to the work file's name, or, where the file
// system cannot swap two names, to the backup's (through a second name, so that the bank's name
// never goes missing). True for the swap.
bool PutInPlace(const SortFiles& files) {
  int code = TryExchange(files.work, files.bank);
  if (code == 0) return true;
  if (code != kCannotExchange) Fail(code, files.work);
  std::string second_name = TemporaryNameBeside(files.backup);
  if (!LinkOrCopy(files.bank, second_name))
    RaiseRunTimeError(DosCodeForErrno(errno), "copy", Display(files.bank));
  if (code = TryRename(second_name, files.backup); code != 0) {
    TryErase(second_name);
    Fail(code, files.backup);
  }
  if (code = TryRename(files.work, files.bank); code != 0) Fail(code, files.work);
  return false;
}

// The old bank back at its name, after another program's open found it.
void PutBack(const SortFiles& files, bool swapped) {
  int code = swapped ? TryExchange(files.work, files.bank) : TryRename(files.backup, files.bank);
  if (code != 0) Fail(code, files.bank);
}

Replacement Kept(BankObstacle obstacle) { return {false, std::move(obstacle)}; }

Replacement Changed() {
  BankObstacle changed;
  changed.kind = BankObstacle::Kind::kChanged;
  return Kept(changed);
}

}  // namespace

Replacement ReplaceBank(BankHold& hold, const SortFiles& files, const FileIdentity& work,
                        const std::vector<uint8_t>& sorted,
                        const std::function<void()>& before_replace) {
  RequireAtName(files.work, work);
  if (!NameLeadsTo(files.bank, hold.identity())) {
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
  if (hold.ReadBank() != sorted) return Changed();
  before_replace();
  if (lease && lease->broken()) return Kept(hold.OpenElsewhere());
  // The backup's name must take the old bank; a folder there would stop the rotation halfway.
  if (IsFolder(files.backup)) Fail(DosCodeForErrno(EISDIR), files.backup);
  const bool swapped = PutInPlace(files);
  if (lease && lease->LetGo()) {
    PutBack(files, swapped);  // the opener found the old bank: it is the bank again
    return Kept(hold.OpenElsewhere());
  }
  if (swapped) {
    if (int code = TryRename(files.work, files.backup); code != 0) Fail(code, files.work);
  }
  SyncFolderOf(files.bank);
  return {true, {}};
}

}  // namespace hord
