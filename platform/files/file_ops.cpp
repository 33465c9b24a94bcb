#include "platform/files/file_ops.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string_view>
#include <vector>

#include "platform/files/file_descriptor.h"
#include "platform/files/mount_check.h"
#include "platform/files/new_file.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

// This ending and the digit count must agree with the format in `TemporaryNameBeside`, or left
// files are no longer recognised.
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr size_t kTemporaryDigits = 6;

// True for the name of a temporary file beside the file named `base` in the same folder.
bool IsTemporaryOf(std::string_view entry, std::string_view base) {
  // For the base "HORD.DAT" the length must be 8 + 1 + 6 + 4 = 19, as in "HORD.DAT.00a3f1.tmp".
  // This test also keeps the indexes below inside the entry.
  if (entry.size() != base.size() + 1 + kTemporaryDigits + kTemporaryEnd.size()) return false;
  if (entry.substr(0, base.size()) != base || entry[base.size()] != '.') return false;
  for (size_t i = 0; i < kTemporaryDigits; ++i) {
    // Capital digits are refused because `%06x` writes small letters.
    char c = entry[base.size() + 1 + i];
    if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'a' || c > 'f')) return false;
  }
  return entry.substr(entry.size() - kTemporaryEnd.size()) == kTemporaryEnd;
}

// Removes one left temporary file, unless it is not this user's plain file or a live save
// holds it. The lock is taken on the file that is removed, so no save can take it meanwhile.
void RemoveIfLeft(FileSystem& files, const std::string& path) {
  FileDescriptor fd;
  if (files.Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, fd).failed()) {
    return;
  }
  struct stat info;
  if (fd.Status(info).failed()) return;
  if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1) return;
  if (fd.Lock(LOCK_EX | LOCK_NB).failed()) return;
  if (NameLeadsTo(files, path, FileIdentity::Of(info)))
    (void)files.Erase(path);  // a tidy-up: one left is tried next time
}

// The host's error of a failed call on a name, with its DOS code.
FileResult WithDosCode(FileResult result) {
  if (result.failed()) result.code = DosCodeForErrno(result.error);
  return result;
}

}  // namespace

FileResult TryErase(FileSystem& files, const std::string& path) {
  return WithDosCode(files.Erase(path));
}

FileResult TryExchange(FileSystem& files, const std::string& one, const std::string& other) {
  return WithDosCode(files.Exchange(one, other));
}

FileResult TryRename(FileSystem& files, const std::string& from, const std::string& to) {
  return WithDosCode(files.Rename(from, to));
}

void EraseFile(FileSystem& files, const FileName& name) {
  if (FileResult erased = TryErase(files, name.HostPath(files)); erased.failed()) {
    RaiseRunTimeError(erased.code, "erase", name.DisplayText());
  }
}

bool CanReplaceByRename(FileSystem& files, const std::string& path) {
  struct stat info;
  if (FileResult looked = files.EntryStatus(path, info); looked.failed()) {
    return looked.error == ENOENT;
  }
  if (!S_ISREG(info.st_mode) || info.st_nlink != 1) return false;
  if (FindMountSplit(files, path, info)) return false;  // a bind mount is a second name
  return files.Access(FolderOf(path), W_OK | X_OK).ok();
}

std::string TemporaryNameBeside(FileSystem& files, const std::string& path) {
  std::mt19937 generator(std::random_device{}());
  constexpr int kTries = 1000;
  std::string candidate;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    char suffix[32];
    // The mask keeps 24 bits, which fit six digits: 0x3f gives ".00003f.tmp".
    std::snprintf(suffix, sizeof suffix, ".%06x.tmp",
                  static_cast<unsigned>(generator() & 0xFFFFFF));
    candidate = path + suffix;
    // A name that cannot even be looked up (a missing folder, a name too long) is as good as
    // free: the create that follows reports why it fails.
    struct stat info;
    if (files.EntryStatus(candidate, info).failed()) return candidate;
  }
  // After 1000 taken names the last one is returned although it is taken; an exclusive create then
  // refuses it.
  return candidate;
}

FileResult SyncFolderOf(FileSystem& files, const std::string& path) {
  FileDescriptor folder;
  FileResult opened = files.Open(FolderOf(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC, folder);
  return opened.failed() ? opened : folder.Sync();
}

FileResult CreateTemporaryBeside(FileSystem& files, const std::string& path, int access_flags,
                                 TemporaryFile& temporary) {
  constexpr int kTries = 100;
  FileResult created;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    temporary.path = TemporaryNameBeside(files, path);
    created = CreateNewFile(files, temporary.path, access_flags, temporary.fd);
    // The lookup and the create are separate steps, so another process can take the name between
    // them. Any other outcome, good or bad, ends the loop.
    if (created.error != EEXIST) break;  // taken meanwhile: another name
  }
  return created;
}

std::vector<std::string> TemporariesBeside(FileSystem& files, const std::string& path) {
  const std::string folder = FolderOf(path);
  const size_t slash = path.find_last_of('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::vector<std::string> names;
  std::vector<std::string> temporaries;
  if (files.ListFolder(folder, names).failed()) return temporaries;
  for (const std::string& name : names) {
    // The folder is put in front even for a bare name: "HORD.DAT" yields "./HORD.DAT.00a3f1.tmp",
    // which differs as text from what `TemporaryNameBeside` returns for it.
    if (IsTemporaryOf(name, base)) temporaries.push_back(folder + "/" + name);
  }
  return temporaries;
}

void RemoveLeftTemporaries(FileSystem& files, const std::string& path) {
  for (const std::string& temporary : TemporariesBeside(files, path)) {
    RemoveIfLeft(files, temporary);
  }
}

}  // namespace hord
