/*
 * Carries out the last step of a sort: checks the names, looks for other users of the bank, and
 * has `SwapIn` exchange the files. The result comes back in one of three ways: `done`, an obstacle
 * in the returned `Replacement`, or an exception. A failure after the sorted file took the bank's
 * name is returned with `done` set, so the caller must call `RequireCompleted` once it has kept
 * what the new bank needs.
 */
#include "sort/bank_replacement.h"

#include <cerrno>

#include "platform/files/file_name.h"
#include "platform/files/replacement_file.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

std::string Display(const std::string& path) { return FileName::FromHost(path).DisplayText(); }

[[noreturn]] void RaiseFailure(const SwapResult& swap) {
  RaiseRunTimeError(swap.failure.code, swap.failed_call, Display(swap.failed_name));
}

Replacement Kept(BankObstacle obstacle) { return {false, std::move(obstacle), {}}; }

}  // namespace

Replacement ReplaceBank(FileSystem& file_system, BankHold& hold, const SortFiles& files,
                        const WorkFile& work, const std::vector<uint8_t>& sorted,
                        const std::function<void()>& before_replace) {
  // The swap works by name, so the work file's name must still lead to the file that was written.
  RequireAtName(file_system, files.work, work.identity());
  if (!NameLeadsTo(file_system, files.bank, hold.identity())) {
    throw Refusal("Refused: " + Display(files.bank) +
                  " was replaced by another program while it was sorted. Nothing was changed.");
  }
  if (!hold.lease_possible()) {
    // `OpenElsewhere` always tests true as an obstacle, so the list of processes decides; an empty
    // one lets the replacement go on to the byte check.
    if (BankObstacle open = hold.OpenElsewhere(); !open.holders.empty()) return Kept(open);
  }
  // The backup's name must take the old bank; a folder there would stop the rotation halfway.
  if (IsFolder(file_system, files.backup)) {
    RaiseRunTimeError(kAccessDenied, "rename", Display(files.backup));
  }
  bool changed = false;
  Replacement replaced;
  replaced.swap =
      SwapIn(file_system, hold.fd(), work.fd(), files.work, {files.bank, files.backup}, [&] {
        // The byte check comes first, so `before_replace` does not run for a bank that changed
        // after it was sorted.
        changed = !hold.Holds(sorted);
        if (changed) return false;
        before_replace();
        return true;
      });
  if (replaced.swap.without_lease) hold.NoLease();
  switch (replaced.swap.outcome) {
    case SwapResult::Outcome::kReplaced:
      replaced.done = true;
      return replaced;
    case SwapResult::Outcome::kOpenElsewhere:
      replaced.obstacle = hold.OpenElsewhere();
      return replaced;
    case SwapResult::Outcome::kNotReady:
      replaced.obstacle.kind = BankObstacle::Kind::kChanged;
      return replaced;
    case SwapResult::Outcome::kFailed:
      break;
  }
  if (replaced.swap.new_in_place) {
    replaced.done = true;  // the caller keeps what the replacement needed, then raises
    return replaced;
  }
  // From here on the sorted file does not have the bank's name, which is why these messages can
  // say that nothing was changed.
  if (replaced.swap.failure.error == EEXIST) {
    throw Refusal("Refused: " + Display(replaced.swap.failed_name) +
                  " was made by someone else while this run needed the name. Nothing was "
                  "changed.");
  }
  if (IsImmovable(replaced.swap.failure.error)) {
    throw Refusal("Refused: " + Display(files.bank) + " cannot be replaced by its sorted copy: " +
                  ImmovableWords(replaced.swap.failure.error) + ". Nothing was changed.");
  }
  RaiseFailure(replaced.swap);
}

void RequireCompleted(const Replacement& replacement) {
  // A replacement that was not done passes without an error here; its obstacle is for the caller
  // to handle.
  if (replacement.done && replacement.swap.failure.failed()) RaiseFailure(replacement.swap);
}

// `old_left_at` is filled only when the old bank did not get the backup's name.
std::string OldBankPlace(const Replacement& replacement, const SortFiles& files) {
  return replacement.swap.old_left_at.empty() ? files.backup : replacement.swap.old_left_at;
}

}  // namespace hord
