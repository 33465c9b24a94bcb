#include "sort/sort_files.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "dos/strings.h"
#include "platform/file_name.h"
#include "platform/file_ops.h"
#include "platform/open_checks.h"
#include "platform/refusal.h"
#include "platform/replacement_file.h"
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
std::string BankFile(const std::string& typed_name) {
  std::string found = FileName::FromHost(typed_name).HostPath();
  CheckEntry(found);
  std::error_code error;
  if (!std::filesystem::is_symlink(found, error)) return found;
  std::filesystem::path target = std::filesystem::canonical(found, error);
  return error ? found : target.string();
}

// The extension as this host sees it, not cut to three characters.
std::string WholeExtension(const std::string& path) {
  ExtensionDotResult dot = ExtensionDot(path);
  return dot.starts_extension ? path.substr(dot.position) : std::string();
}

}  // namespace

SortFiles FilesOfBank(const std::string& typed_name) {
  SortFiles files;
  files.bank = BankFile(typed_name);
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
  files.work = ResolveHostPath(SetExtension(files.bank, "$$$"));
  files.backup = ResolveHostPath(SetExtension(files.bank, "BAK"));
  files.purged = ResolveHostPath(SetExtension(files.bank, "PRG"));
  return files;
}

void EraseStaleWorkFile(const SortFiles& files) {
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::symlink_status(files.work, error);
  if (error || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) return;
  if (int code = TryErase(files.work); code != 0) Fail(code, "erase", files.work);
}

}  // namespace hord
