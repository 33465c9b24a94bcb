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

ReplacementFile::ReplacementFile(const std::string& path, const struct stat& old_file,
                                 const std::string& old_shown, const std::string& program)
    : path_(path), shown_(Shown(path)) {
  fd_ = CreateNewFile(path_, O_WRONLY);
  if (!fd_.is_open()) {
    struct stat there;
    if (errno == EEXIST && ::lstat(path_.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) {
      errno = EISDIR;  // a folder of that name is refused, as DOS refuses it
    }
    if (errno == EEXIST) {
      throw Refusal("Refused: " + shown_ +
                    " was made by someone else while this run needed the name. Nothing was "
                    "changed.");
    }
    int code = DosCodeForErrno(errno);
    RaiseRunTimeError(code == kFileNotFound ? kPathNotFound : code, "create", shown_);
  }
  identity_ = IdentityOf(fd_);
  KeptOwnership kept = GiveAttributesOf(fd_, old_file);
  if (!kept.all()) {
    fd_.Close();
    ::unlink(path_.c_str());
    finished_ = true;  // nothing of it is left to erase
    throw Refusal(OwnershipRefusal("the new " + shown_, old_shown, old_file, kept, program));
  }
}

ReplacementFile::~ReplacementFile() {
  fd_.Close();
  if (!finished_ && NameLeadsTo(path_, identity_)) ::unlink(path_.c_str());
}

void ReplacementFile::Write(const void* data, size_t size) {
  if (!hord::WriteAll(fd_.get(), data, size).complete(size)) {
    RaiseRunTimeError(kDiskWriteError, "write", shown_);
  }
}

void ReplacementFile::Finish() {
  if (::fsync(fd_.get()) != 0 || !fd_.Close()) {
    RaiseRunTimeError(kDiskWriteError, "write", shown_);
  }
  finished_ = true;
}

void RequireAtName(const std::string& path, const FileIdentity& file) {
  if (NameLeadsTo(path, file)) return;
  throw Refusal("Refused: " + Shown(path) +
                " was replaced by someone else before it took its place. Nothing was changed.");
}

}  // namespace hord
