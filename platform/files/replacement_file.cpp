/*
 * Creates a file that can stand in for an old one, and removes it again unless it was finished.
 * CreateLike makes the file and copies the old one's attributes, Write fills it, and Finish syncs
 * it and marks it to be kept. The identity taken from the open descriptor lets the destructor and
 * RequireAtName tell whether the name still leads to this very file.
 */
#include "platform/files/replacement_file.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/files/file_name.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

std::string Shown(const std::string& path) { return FileName::FromHost(path).DisplayText(); }

}  // namespace

FileDescriptor CreateLike(FileSystem& files, const std::string& path, int access_flags,
                          const struct stat& old_file, const std::string& old_shown,
                          const std::string& program) {
  const std::string shown = Shown(path);
  FileDescriptor fd;
  if (FileResult created = CreateNewFile(files, path, access_flags, fd); created.failed()) {
    struct stat there;
    if (created.error == EEXIST && files.EntryStatus(path, there).ok() && S_ISDIR(there.st_mode)) {
      // The changed error passes by the EEXIST test below, so a folder ends in a run-time error
      // and not in a Refusal.
      created.error = EISDIR;  // a folder of that name is refused, as DOS refuses it
    }
    if (created.error == EEXIST) {
      throw Refusal("Refused: " + shown +
                    " was made by someone else while this run needed the name. Nothing was "
                    "changed.");
    }
    int code = DosCodeForErrno(created.error);
    // A create does not need the file to exist, so "not found" here means that a folder on the way
    // is missing, and the code is changed to say so.
    RaiseRunTimeError(code == kFileNotFound ? kPathNotFound : code, "create", shown);
  }
  KeptOwnership kept = GiveAttributesOf(fd, old_file);
  // The file is erased here because the ReplacementFile destructor does not run when its
  // constructor throws.
  if (!kept.all()) {
    (void)fd.Close();         // nothing written
    (void)files.Erase(path);  // the refusal is what to report
    throw Refusal(OwnershipRefusal("the new " + shown, old_shown, old_file, kept, program));
  }
  return fd;
}

ReplacementFile::ReplacementFile(FileSystem& files, const std::string& path,
                                 const struct stat& old_file, const std::string& old_shown,
                                 const std::string& program)
    : files_(files), path_(path), shown_(Shown(path)) {
  fd_ = CreateLike(files_, path_, O_WRONLY, old_file, old_shown, program);
  // Taken from the descriptor, not the path, which could already lead to someone else's file.
  identity_ = IdentityOf(fd_);
}

ReplacementFile::~ReplacementFile() {
  (void)fd_.Close();  // an unfinished file goes; a finished one was synced and stays
  // Erases only while the name leads to our file; one that another program has put there since is
  // left alone.
  if (!finished_ && NameLeadsTo(files_, path_, identity_)) (void)files_.Erase(path_);
}

void ReplacementFile::Write(const void* data, size_t size) {
  if (!fd_.WriteAll(data, size).complete(size)) {
    RaiseRunTimeError(kDiskWriteError, "write", shown_);
  }
}

void ReplacementFile::Finish() {
  if (fd_.Sync().failed()) {
    RaiseRunTimeError(kDiskWriteError, "write", shown_);
  }
  // Set only after a good sync: when the sync fails, the destructor still erases the file.
  finished_ = true;
}

void RequireAtName(FileSystem& files, const std::string& path, const FileIdentity& file) {
  if (NameLeadsTo(files, path, file)) return;
  throw Refusal("Refused: " + Shown(path) +
                " was replaced by someone else before it took its place. Nothing was changed.");
}

}  // namespace hord
