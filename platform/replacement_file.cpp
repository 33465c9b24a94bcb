/*
 * Writes a new file meant to take an old one's place, with the old one's owner, group and mode.
 * The order is construct, Write, Finish; an object destroyed without a successful Finish removes
 * its file again. Failures are thrown, as a Refusal or as a run-time error.
 */
#include "platform/replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_name.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

std::string Shown(const std::string& path) { return FileName::FromHost(path).DisplayText(); }

}  // namespace

FileDescriptor CreateLike(const std::string& path, int access_flags, const struct stat& old_file,
                          const std::string& old_shown, const std::string& program) {
  const std::string shown = Shown(path);
  FileDescriptor fd = CreateNewFile(path, access_flags);
  if (!fd.is_open()) {
    struct stat there;
    if (errno == EEXIST && ::lstat(path.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) {
      errno = EISDIR;  // a folder of that name is refused, as DOS refuses it
    }
    if (errno == EEXIST) {
      throw Refusal("Refused: " + shown +
                    " was made by someone else while this run needed the name. Nothing was "
                    "changed.");
    }
    int code = DosCodeForErrno(errno);
    // A new file cannot itself be missing, so "not found" here means that its folder is.
    RaiseRunTimeError(code == kFileNotFound ? kPathNotFound : code, "create", shown);
  }
  KeptOwnership kept = GiveAttributesOf(fd, old_file);
  // The file is removed here because a throw from the ReplacementFile constructor means its
  // destructor will not run.
  if (!kept.all()) {
    fd.Close();
    ::unlink(path.c_str());
    throw Refusal(OwnershipRefusal("the new " + shown, old_shown, old_file, kept, program));
  }
  return fd;
}

ReplacementFile::ReplacementFile(const std::string& path, const struct stat& old_file,
                                 const std::string& old_shown, const std::string& program)
    : path_(path), shown_(Shown(path)) {
  fd_ = CreateLike(path_, O_WRONLY, old_file, old_shown, program);
  identity_ = IdentityOf(fd_);
}

ReplacementFile::~ReplacementFile() {
  fd_.Close();
  // The name may lead to someone else's file by now, and that one must stay.
  if (!finished_ && NameLeadsTo(path_, identity_)) ::unlink(path_.c_str());
}

void ReplacementFile::Write(const void* data, size_t size) {
  if (!hord::WriteAll(fd_.get(), data, size).complete(size)) {
    RaiseRunTimeError(kDiskWriteError, "write", shown_);
  }
}

void ReplacementFile::Finish() {
  // The data is flushed before the close, and either failure leaves finished_ false, so the
  // destructor still removes the file. After success the descriptor is closed and no more can be
  // written.
  if (::fsync(fd_.get()) != 0 || !fd_.Close()) {
    RaiseRunTimeError(kDiskWriteError, "write", shown_);
  }
  finished_ = true;
}

// Meant to be called just before the file is put in its place, as it tells only what the name
// leads to at that moment.
void RequireAtName(const std::string& path, const FileIdentity& file) {
  if (NameLeadsTo(path, file)) return;
  throw Refusal("Refused: " + Shown(path) +
                " was replaced by someone else before it took its place. Nothing was changed.");
}

}  // namespace hord
