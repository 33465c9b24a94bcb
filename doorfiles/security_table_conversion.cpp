/*
 * Brings a security table of an older layout to the current one without a half-made table ever
 * having its name. The caller takes the lock first and holds it while the old bytes are copied,
 * the records are converted in memory, and the result is swapped in, with tries repeated for a
 * limited time. Each try builds a new work file and compares the table with the copied bytes. A
 * separate step, run when a table is opened, finds the old table that a stopped conversion left
 * and gives it its backup name.
 */
#include "doorfiles/security_table_conversion.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "doorfiles/security_record.h"
#include "dos/door_file.h"
#include "dos/file_exists.h"
#include "dos/line_output.h"
#include "dos/strings.h"
#include "dos/wait_within.h"
#include "platform/files/file_ops.h"
#include "platform/files/file_swap.h"
#include "platform/files/replacement_file.h"
#include "platform/files/typed_file.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

std::string Shown(const std::string& path) { return FileName::FromHost(path).DisplayText(); }

// Puts the converted table in the old one's place and the old one at `backup_path`, while no
// other program has the old one open (false, nothing changed, when one had) and it is still
// what was converted (else a refusal). A fresh work file each time: a swap that gives way
// takes its new file with it.
bool SwapInConverted(FileSystem& files, const FileName& table, const RewriteLock& lock,
                     const std::string& converted_from, const std::vector<uint8_t>& converted,
                     const std::string& table_path, const std::string& work_path,
                     const std::string& backup_path) {
  ReplacementFile work_file(files, work_path, lock.info(), table.DisplayText(), "HordSM");
  work_file.Write(converted.data(), converted.size());
  work_file.Finish();
  // Tells the two reasons for not being ready apart: bytes that could not be read raise a run-time
  // error, bytes that differ a refusal.
  bool unreadable = false;
  const SwapResult swap =
      SwapIn(files, lock.fd(), work_file.fd(), work_path, {table_path, backup_path}, [&] {
        std::string now;
        unreadable = !ReadWholeFile(lock.fd(), now);
        return !unreadable && now == converted_from;
      });
  switch (swap.outcome) {
    case SwapResult::Outcome::kReplaced:
      if (swap.failure.failed()) break;  // converted, the error comes after all the same
      return true;
    case SwapResult::Outcome::kOpenElsewhere:
      return false;
    case SwapResult::Outcome::kNotReady:
      if (unreadable) RaiseRunTimeError(kDiskReadError, "read", table.DisplayText());
      throw Refusal("Refused: the security table ", table.DisplayText(),
                    " was changed while it was converted. Nothing was changed.");
    case SwapResult::Outcome::kFailed:
      // Only while the old table still has its name can the message say that nothing was changed;
      // once the new one is in place, the same error goes out as a run-time error.
      if (!swap.new_in_place && IsImmovable(swap.failure.error)) {
        throw Refusal("Refused: the security table ", table.DisplayText(),
                      " cannot be replaced by its converted copy: " +
                          ImmovableWords(swap.failure.error) + ". Nothing was changed.");
      }
      break;
  }
  // Reached by a swap that failed and by one that replaced the table but met an error afterwards.
  RaiseRunTimeError(swap.failure.code, swap.failed_call, Shown(swap.failed_name));
}

// A converted table's backup: what the old layout's first byte says.
bool IsOldLayout(FileSystem& files, const std::string& path) {
  FileDescriptor fd;
  // The flags keep an unusual directory entry from holding up the run: a symbolic link is not
  // followed, and opening a FIFO does not wait for a writer. A file that cannot be opened does not
  // count as a backup.
  if (files.Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, fd).failed()) {
    return false;
  }
  uint8_t first = 0;
  const FileResult got = fd.ReadFullyAt(&first, 1, 0);
  // An empty file moves 0 bytes and is no old table; nor is a file that starts with the current
  // marker, such as a table in the new layout.
  return got.ok() && got.moved == 1 && first != SecurityRecord::kMarker;
}

}  // namespace

RewriteLock LockForConversion(FileSystem& files, const FileName& name) {
  RewriteLock lock(files, name.HostPath(files));
  // Each case but kLocked throws or raises, so a lock that is returned is held. The caller must
  // keep it until ConvertOldTable is done.
  switch (lock.outcome()) {
    case RewriteLock::Outcome::kLocked:
      break;
    case RewriteLock::Outcome::kBusy:
    case RewriteLock::Outcome::kAdding:
    case RewriteLock::Outcome::kReplaced:
      throw FileInUse("Refused: the security table " + name.DisplayText() +
                      " is being converted by another run of HordSM. Nothing was changed.");
    case RewriteLock::Outcome::kHeldElsewhere:
      throw FileInUse("Refused: another program holds the security table " + name.DisplayText() +
                      " locked. Nothing was changed.");
    case RewriteLock::Outcome::kLeased:
      throw FileInUse("Refused: another program is replacing the security table " +
                      name.DisplayText() + " just now. Nothing was changed.");
    case RewriteLock::Outcome::kFailed:
      RaiseRunTimeError(DosCodeForErrno(lock.error()), "open", name.DisplayText());
  }
  return lock;
}

int64_t ConvertOldTable(Host& host, const FileName& table, uint8_t marker,
                        const RewriteLock& lock) {
  FileSystem& files = host.files();
  TextSink& out = host.out();
  const std::string table_path = table.HostPath(files);
  const FileName work = table.WithText(SetExtension(table.text(), "T$$"));
  const FileName backup = table.WithText(SetExtension(table.text(), "TB$"));
  // Must come before the erase below: for a table whose own extension is T$$, the work file's name
  // is the table's, and erasing it would delete the table.
  if (work.HostPath(files) == table_path || backup.HostPath(files) == table_path) {
    throw Refusal("The security table ", table.DisplayText(),
                  " is in an old layout, and its name is the one its conversion would use for "
                  "its work file or backup. Rename it; nothing was changed.");
  }
  const std::string work_path = work.HostPath(files);
  // A work file left by a conversion that stopped; the lock keeps a live one from being here.
  if (FileResult erased = TryErase(files, work_path);
      erased.failed() && erased.code != kFileNotFound) {
    RaiseRunTimeError(erased.code, "erase", work.DisplayText());
  }
  // The copy is taken before the records are read. A change made between the two then shows as a
  // difference at the swap, and the conversion is refused; with the copy taken afterwards it would
  // go unnoticed.
  std::string converted_from;
  if (!ReadWholeFile(lock.fd(), converted_from)) {
    RaiseRunTimeError(kDiskReadError, "read", table.DisplayText());
  }
  WriteLine(out, "");
  const bool layout22 = marker == SecurityRecord::kMarker22;
  TypedFile old_file(files, table, layout22 ? SecurityRecord::kSize22 : SecurityRecord::kSizeOld);
  old_file.Reset(FileAccess::kRead);
  WriteLine(out, layout22 ? "Converting Security Table 2.2 to 2.2A, Please Wait ..."
                          : "Converting Old Security Table to 2.2A, Please Wait ...");
  std::vector<uint8_t> old_record(old_file.record_size());
  std::vector<uint8_t> converted;
  int64_t records = 0;
  // The count is also the answer to the caller: 0 makes SecurityTable write a first entry.
  for (; !old_file.Eof(); ++records) {
    old_file.Read(old_record.data());
    SecurityRecord record = layout22 ? SecurityRecord::From22(old_record.data())
                                     : SecurityRecord::FromOld(old_record.data());
    converted.insert(converted.end(), record.bytes().begin(), record.bytes().end());
  }
  old_file.Close();
  WriteLine(out, "");
  WriteLine(out, "Original Table Renamed To " + backup.DisplayText());
  WriteLine(out, "");

  // The door would go on in the backup if the names changed while it had the old table open.
  // The backup's name is taken only once the new table has the table's.
  const bool swapped = RetryWithin(host.clock(), kScreenWaitMs, [&] {
    return SwapInConverted(files, table, lock, converted_from, converted, table_path, work_path,
                           backup.HostPath(files));
  });
  if (!swapped) {
    throw FileInUse({"Refused: the security table ", table.DisplayText(),
                     " was kept open by another program, so it was not converted. Nothing was "
                     "changed."},
                    "Security Table Is Open In Another Program, Not Converted! Try Again Later.");
  }
  return records;
}

void SettleLeftConversion(FileSystem& files, const FileName& table) {
  const std::string table_path = table.HostPath(files);
  const std::string backup = table.WithText(SetExtension(table.text(), "TB$")).HostPath(files);
  for (const LeftSwap& left : LeftSwapsBeside(files, table_path)) {
    // A leftover in the current layout is passed over here and stays for RemoveLeftovers, which
    // SecurityTable calls next.
    if (!left.replaced_old || !IsOldLayout(files, left.path)) continue;
    if (FileResult renamed = TryRename(files, left.path, backup); renamed.failed()) {
      RaiseRunTimeError(renamed.code, "rename", Shown(backup));
    }
  }
}

}  // namespace hord
