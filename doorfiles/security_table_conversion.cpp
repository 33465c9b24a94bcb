#include "doorfiles/security_table_conversion.h"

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
#include "platform/files/replacement_file.h"
#include "platform/files/typed_file.h"
#include "platform/files/write_lease.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

void Rename(FileSystem& files, const std::string& from, const std::string& to,
            const FileName& shown) {
  if (FileResult renamed = TryRename(files, from, to); renamed.failed()) {
    RaiseRunTimeError(renamed.code, "rename", shown.DisplayText());
  }
}

// Puts the converted table (at `work_path`) in the old one's place and the old one at
// `backup_path`, while no other program has the old one open and it is still what was
// converted (else a refusal); false, nothing changed, when another program had it open.
bool SwapInConverted(FileSystem& files, const FileName& table, const RewriteLock& lock,
                     const std::string& converted_from, const std::string& table_path,
                     const std::string& work_path, const std::string& backup_path) {
  WriteLease lease(lock.fd());
  if (lease.outcome() == WriteLease::Outcome::kOpenElsewhere) return false;
  std::string now;
  if (!ReadWholeFile(lock.fd(), now) || now != converted_from) {
    (void)TryErase(files, work_path);
    throw Refusal("Refused: the security table ", table.DisplayText(),
                  " was changed while it was converted. Nothing was changed.");
  }
  const FileName work = FileName::FromHost(work_path);
  if (TryExchange(files, work_path, table_path).failed()) {
    // No swap of names on this file system, unless an open began meanwhile: the old table
    // gets the backup's name beside its own, so that the table's name leads to a table at
    // every moment, the old one until the rename puts the new one in its place.
    if (lease.held() && lease.broken()) return false;
    if (FileResult kept = LinkOrCopy(files, table_path, backup_path); kept.failed()) {
      RaiseRunTimeError(DosCodeForErrno(kept.error), "rename", table.DisplayText());
    }
    Rename(files, work_path, table_path, work);
    return true;
  }
  if (lease.held() && lease.LetGo()) {
    // An open that found the old table by its name finds it there again.
    if (FileResult back = TryExchange(files, work_path, table_path); back.failed()) {
      RaiseRunTimeError(back.code, "rename", table.DisplayText());
    }
    return false;
  }
  Rename(files, work_path, backup_path, work);  // the old table, at the work file's name now
  return true;
}

}  // namespace

RewriteLock LockForConversion(FileSystem& files, const FileName& name) {
  RewriteLock lock(files, name.HostPath(files));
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
  const struct stat& old_table = lock.info();
  const std::string table_path = table.HostPath(files);
  const FileName work = table.WithText(SetExtension(table.text(), "T$$"));
  const FileName backup = table.WithText(SetExtension(table.text(), "TB$"));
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
  // The new table gets the old one's permissions, owner and group before it holds anything.
  ReplacementFile work_file(files, work_path, old_table, table.DisplayText(), "HordSM");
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
  int64_t records = 0;
  for (; !old_file.Eof(); ++records) {
    old_file.Read(old_record.data());
    SecurityRecord converted = layout22 ? SecurityRecord::From22(old_record.data())
                                        : SecurityRecord::FromOld(old_record.data());
    work_file.Write(converted.bytes().data(), SecurityRecord::kSize);
  }
  old_file.Close();
  work_file.Finish();
  WriteLine(out, "");
  WriteLine(out, "Original Table Renamed To " + backup.DisplayText());
  WriteLine(out, "");

  RequireAtName(files, work_path, work_file.identity());
  if (FileExists(files, backup)) EraseFile(files, backup);
  // The door would go on in the backup if the names changed while it had the old table open.
  const bool swapped = RetryWithin(host.clock(), kScreenWaitMs, [&] {
    return SwapInConverted(files, table, lock, converted_from, table_path, work_path,
                           backup.HostPath(files));
  });
  if (!swapped) {
    (void)TryErase(files, work.HostPath(files));
    throw FileInUse({"Refused: the security table ", table.DisplayText(),
                     " was kept open by another program, so it was not converted. Nothing was "
                     "changed."},
                    "Security Table Is Open In Another Program, Not Converted! Try Again Later.");
  }
  // Converted, but the new names may not be on the disk: a failure all the same.
  if (SyncFolderOf(files, table_path).failed()) {
    RaiseRunTimeError(kDiskWriteError, "write", table.DisplayText());
  }
  return records;
}

}  // namespace hord
