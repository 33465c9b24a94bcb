#include "sort/sort_files.h"

#include <sys/stat.h>

#include <cerrno>

#include "dos/strings.h"
#include "platform/files/file_name.h"
#include "platform/files/file_ops.h"
#include "platform/files/file_swap.h"
#include "platform/files/open_checks.h"
#include "platform/files/replacement_file.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

std::string Display(const std::string& path) { return FileName::FromHost(path).DisplayText(); }

[[noreturn]] void Fail(int code, const char* operation, const std::string& path) {
  RaiseRunTimeError(code, operation, Display(path));
}

// The data bank's own file: a symbolic link is followed, so that the link keeps leading to
// the data bank and the backup and work file sit beside the file itself; but only a link of
// this user or root.
std::string BankFile(FileSystem& files, const std::string& typed_name) {
  std::string found = FileName::FromHost(typed_name).HostPath(files);
  CheckEntry(files, found);
  struct stat entry;
  if (files.EntryStatus(found, entry).failed() || !S_ISLNK(entry.st_mode)) return found;
  std::string target;
  return files.RealPath(found, target).ok() ? target : found;
}

// The extension as this host sees it, not cut to three characters.
std::string WholeExtension(const std::string& path) {
  ExtensionDotResult dot = ExtensionDot(path);
  return dot.starts_extension ? path.substr(dot.position) : std::string();
}

// Erases what is at `path` unless it is a directory; nothing there is no failure.
void EraseLeftEntry(FileSystem& file_system, const std::string& path) {
  struct stat entry;
  if (file_system.EntryStatus(path, entry).failed() || S_ISDIR(entry.st_mode)) return;
  if (FileResult erased = TryErase(file_system, path); erased.failed()) {
    Fail(erased.code, "erase", path);
  }
}

}  // namespace

SortFiles FilesOfBank(FileSystem& file_system, const std::string& typed_name) {
  SortFiles files;
  files.bank = BankFile(file_system, typed_name);
  std::string extension = UpperString(WholeExtension(files.bank));
  const char* own = extension == "BAK"   ? "backup"
                    : extension == "$$$" ? "work file"
                    : extension == "PRG" ? "purge record"
                                         : nullptr;
  if (own != nullptr) {
    throw Refusal("Refused: ", Display(files.bank),
                  std::string(" would be its own ") + own +
                      ". Rename the data bank first. Nothing was changed.");
  }
  // An existing backup or work file is found without regard to case, as DOS found it.
  files.work = ResolveHostPath(file_system, SetExtension(files.bank, "$$$"));
  files.backup = ResolveHostPath(file_system, SetExtension(files.bank, "BAK"));
  files.purged = ResolveHostPath(file_system, SetExtension(files.bank, "PRG"));
  return files;
}

void EraseStaleWorkFile(FileSystem& file_system, const SortFiles& files) {
  EraseLeftEntry(file_system, files.work);
}

void SettleLeftRotation(FileSystem& file_system, const SortFiles& files) {
  std::string failed_name;
  if (FileResult settled = SettleLeftSwaps(file_system, {files.bank, files.backup}, failed_name);
      settled.failed()) {
    Fail(DosCodeForErrno(settled.error), failed_name.empty() ? "write" : "rename",
         failed_name.empty() ? files.bank : failed_name);
  }
  struct stat bank;
  if (file_system.PathStatus(files.bank, bank).failed()) return;
  for (const std::string& left : TemporariesBeside(file_system, files.backup)) {
    struct stat entry;
    if (file_system.EntryStatus(left, entry).ok() && entry.st_ino == bank.st_ino &&
        entry.st_dev == bank.st_dev) {
      EraseLeftEntry(file_system, left);
    }
  }
}

}  // namespace hord
