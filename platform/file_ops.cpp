/*
 * Erases, renames, swaps and copies files, and supplies the temporary files through which a save
 * replaces a file. A temporary's name is made in TemporaryNameBeside and recognised again in
 * IsTemporaryOf, so the two must agree on its form. Clean-up relies on a live save holding a flock
 * on its temporary: RemoveIfLeft deletes only what it can lock itself.
 */
#include "platform/file_ops.h"

#include <dirent.h>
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

#include "platform/new_file.h"
#include "platform/posix_io.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr size_t kTemporaryDigits = 6;

bool CopyContents(const std::string& from, const std::string& to) {
  FileDescriptor in = FileDescriptor::Open(from, O_RDONLY | O_CLOEXEC);
  if (!in.is_open()) return false;
  FileDescriptor out = CreateNewFile(to, O_WRONLY);
  if (!out.is_open()) return false;
  char buffer[65536];
  int error = 0;
  for (;;) {
    IoResult got = ReadFully(in.get(), buffer, sizeof buffer);
    IoResult put = WriteAll(out.get(), buffer, got.bytes);
    if (got.failed() || !put.complete(got.bytes)) {
      // A write that stops short without an error of its own is reported as EIO, so errno is never
      // left at 0 for a failed copy.
      error = got.failed() ? got.error : put.failed() ? put.error : EIO;
      break;
    }
    // A file of 150,000 bytes comes as 65,536, 65,536 and 18,928; one of exactly 65,536 takes a
    // second round that reads nothing.
    if (got.bytes < sizeof buffer) break;  // the end of the file
  }
  struct stat info;
  if (error == 0 && ::fstat(in.get(), &info) == 0) GiveAttributesOf(out, info);
  // Comes after the attributes are set, so that they reach the disk along with the contents.
  if (error == 0 && ::fsync(out.get()) != 0) error = errno;
  if (!out.Close() && error == 0) error = errno;
  if (error != 0) {
    ::unlink(to.c_str());
    // The unlink may have changed errno, and callers are promised the cause of the failure.
    errno = error;
  }
  return error == 0;
}

// True for the name of a temporary file beside the file named `base` in the same folder.
bool IsTemporaryOf(std::string_view entry, std::string_view base) {
  // For the base HORD.DAT the name must have 8 + 1 + 6 + 4 = 19 characters, as HORD.DAT.00a1f3.tmp
  // has. Checking the length first keeps the indexing below within the name.
  if (entry.size() != base.size() + 1 + kTemporaryDigits + kTemporaryEnd.size()) return false;
  if (entry.substr(0, base.size()) != base || entry[base.size()] != '.') return false;
  for (size_t i = 0; i < kTemporaryDigits; ++i) {
    char c = entry[base.size() + 1 + i];
    if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'a' || c > 'f')) return false;
  }
  return entry.substr(entry.size() - kTemporaryEnd.size()) == kTemporaryEnd;
}

// Removes one left temporary file, unless it is not this user's plain file or a live save
// holds it. The lock is taken on the file that is removed, so no save can take it meanwhile.
void RemoveIfLeft(const std::string& path) {
  // O_NONBLOCK keeps the open from hanging on a FIFO of that name, and O_NOFOLLOW makes it fail on
  // a symbolic link.
  FileDescriptor fd =
      FileDescriptor::Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat info;
  if (!fd.is_open() || ::fstat(fd.get(), &info) != 0) return;
  if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1) return;
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
  // Between the open and the lock a save may have renamed the file into place, or another file may
  // have taken the name; then the name is left alone.
  if (NameLeadsTo(path, FileIdentity::Of(info))) ::unlink(path.c_str());
}

}  // namespace

int TryErase(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : DosCodeForErrno(errno);
}

int TryExchange(const std::string& one, const std::string& other) {
  if (::renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0) return 0;
  // These errors mean that the kernel or file system lacks the exchange, so the caller can tell
  // that from a swap that was possible but failed.
  return errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ? kCannotExchange
                                                                   : DosCodeForErrno(errno);
}

int TryRename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : DosCodeForErrno(errno);
}

void EraseFile(const FileName& name) {
  if (int code = TryErase(name.HostPath()); code != 0) {
    RaiseRunTimeError(code, "erase", name.DisplayText());
  }
}

bool CanReplaceByRename(const std::string& path) {
  struct stat info;
  // lstat looks at the link itself, not its target, so a symbolic link fails the plain-file test
  // below.
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISREG(info.st_mode) || info.st_nlink != 1) return false;
  // A rename changes the folder, not the file, so the folder's permissions are the ones that
  // count.
  return ::access(FolderOf(path).c_str(), W_OK | X_OK) == 0;
}

std::string TemporaryNameBeside(const std::string& path) {
  std::mt19937 generator(std::random_device{}());
  constexpr int kTries = 1000;
  std::string candidate;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    char suffix[32];
    // The mask leaves 24 bits, at most six digits, and the padding makes them exactly six: 0x1f3
    // gives .0001f3.tmp.
    std::snprintf(suffix, sizeof suffix, ".%06x.tmp",
                  static_cast<unsigned>(generator() & 0xFFFFFF));
    candidate = path + suffix;
    // A name that cannot even be looked up (a missing folder, a name too long) is as good as
    // free: the create that follows reports why it fails.
    struct stat info;
    if (::lstat(candidate.c_str(), &info) != 0) return candidate;
  }
  return candidate;
}

bool LinkOrCopy(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) == 0) return true;
  // A name already in use is a refusal, not a lack of link support, so no copy is tried.
  if (errno == EEXIST) return false;
  return CopyContents(from, to);
}

bool SyncFolderOf(const std::string& path) {
  FileDescriptor folder = FileDescriptor::Open(FolderOf(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return folder.is_open() && ::fsync(folder.get()) == 0;
}

TemporaryFile CreateTemporaryBeside(const std::string& path, int access_flags) {
  constexpr int kTries = 100;
  TemporaryFile temporary;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    temporary.path = TemporaryNameBeside(path);
    temporary.fd = CreateNewFile(temporary.path, access_flags);
    // Any error but EEXIST would meet the next name too, so it ends the loop with errno as the
    // create left it.
    if (temporary.fd.is_open() || errno != EEXIST) break;  // taken meanwhile: another name
  }
  return temporary;
}

void RemoveLeftTemporaries(const std::string& path) {
  const std::string folder = FolderOf(path);
  const size_t slash = path.find_last_of('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  // The names are gathered first and removed once the listing is closed, so that no entry vanishes
  // while the folder is still being read.
  std::vector<std::string> left;
  while (const dirent* entry = ::readdir(listing)) {
    if (IsTemporaryOf(entry->d_name, base)) left.push_back(folder + "/" + entry->d_name);
  }
  ::closedir(listing);
  for (const std::string& temporary : left) RemoveIfLeft(temporary);
}

}  // namespace hord
