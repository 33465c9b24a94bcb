/*
 * Owns one open descriptor and passes its operations to the FileSystem it came from. Reads and
 * writes go through Loop, which turns partial transfers into whole ones; the other operations are
 * single calls, and on a closed object they answer EBADF. FileSystem::Open hands out such an
 * owner, and CompareAt builds on its reads to check a file's contents piece by piece.
 */
#include "platform/files/file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace hord {
namespace {

// Calls `step(done)` for the part not yet moved until it is all moved, the host answers 0
// (the end of a file, or a write that takes nothing) or an error other than EINTR.
template <typename Step>
FileResult Loop(size_t size, Step step) {
  // `moved` keeps the bytes that went through even when an error ends the loop. A result without
  // error but with less than `size` means the end of the file or a write that took nothing, so
  // callers must compare the count too.
  FileResult result;
  while (static_cast<size_t>(result.moved) < size) {
    FileResult once = step(static_cast<size_t>(result.moved));
    // An interrupted call moved nothing, so the same part is asked for again.
    if (once.error == EINTR) continue;
    if (once.failed()) {
      result.error = once.error;
      result.code = once.code;
    }
    // Without the stop at 0, a read at the end of a file would repeat for ever.
    if (once.failed() || once.moved <= 0) break;
    result.moved += once.moved;
  }
  return result;
}

// The answer the host gives for a bad descriptor, made here without a call to it.
FileResult NotOpen() { return FileResult::Failed(EBADF); }

}  // namespace

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : files_(other.files_), fd_(other.fd_) {
  // Leaves the source closed, so that the number has a single owner and is closed once.
  other.fd_ = -1;
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // Without this check, assigning an object to itself would close its own descriptor.
  if (this != &other) {
    (void)Close();  // a move cannot report: callers that write close first
    files_ = other.files_;
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileResult FileDescriptor::Close() {
  if (fd_ < 0) return {};
  const int fd = fd_;
  // Forgotten before the host is asked, so even a failed close is not tried again: the number may
  // by then belong to another file. A second Close finds -1 and succeeds.
  fd_ = -1;
  return files_->Close(fd);
}

FileResult FileDescriptor::ReadFully(void* buffer, size_t size) const {
  if (!is_open()) return NotOpen();
  char* bytes = static_cast<char*>(buffer);
  return Loop(size, [&](size_t done) { return files_->Read(fd_, bytes + done, size - done); });
}

FileResult FileDescriptor::ReadFullyAt(void* buffer, size_t size, off_t offset) const {
  if (!is_open()) return NotOpen();
  char* bytes = static_cast<char*>(buffer);
  // The offset moves along with the buffer: if 60 of 100 bytes at 4096 arrive, the next call asks
  // for 40 at 4156. The file position is not relied on, unlike in ReadFully.
  return Loop(size, [&](size_t done) {
    return files_->ReadAt(fd_, bytes + done, size - done, offset + static_cast<off_t>(done));
  });
}

FileResult FileDescriptor::WriteAll(const void* data, size_t size) const {
  if (!is_open()) return NotOpen();
  const char* bytes = static_cast<const char*>(data);
  return Loop(size, [&](size_t done) { return files_->Write(fd_, bytes + done, size - done); });
}

FileResult FileDescriptor::WriteAllAt(const void* data, size_t size, off_t offset) const {
  if (!is_open()) return NotOpen();
  const char* bytes = static_cast<const char*>(data);
  return Loop(size, [&](size_t done) {
    return files_->WriteAt(fd_, bytes + done, size - done, offset + static_cast<off_t>(done));
  });
}

FileResult FileDescriptor::Seek(off_t offset, int whence) const {
  return is_open() ? files_->Seek(fd_, offset, whence) : NotOpen();
}

FileResult FileDescriptor::Status(struct stat& info) const {
  return is_open() ? files_->Status(fd_, info) : NotOpen();
}

FileResult FileDescriptor::Truncate(off_t length) const {
  return is_open() ? files_->Truncate(fd_, length) : NotOpen();
}

FileResult FileDescriptor::Sync() const { return is_open() ? files_->Sync(fd_) : NotOpen(); }

FileResult FileDescriptor::Lock(int operation) const {
  return is_open() ? files_->Lock(fd_, operation) : NotOpen();
}

FileResult FileDescriptor::ChangeMode(mode_t mode) const {
  return is_open() ? files_->ChangeMode(fd_, mode) : NotOpen();
}

FileResult FileDescriptor::ChangeOwner(uid_t owner, gid_t group) const {
  return is_open() ? files_->ChangeOwner(fd_, owner, group) : NotOpen();
}

FileResult FileDescriptor::LockRange(int command, struct flock& range) const {
  return is_open() ? files_->LockRange(fd_, command, range) : NotOpen();
}

FileResult FileDescriptor::SetLeaseSignal(int signal) const {
  return is_open() ? files_->SetLeaseSignal(fd_, signal) : NotOpen();
}

FileResult FileDescriptor::SetLease(int type) const {
  return is_open() ? files_->SetLease(fd_, type) : NotOpen();
}

FileResult FileDescriptor::GetLease() const {
  return is_open() ? files_->GetLease(fd_) : NotOpen();
}

FileResult FileSystem::Open(const std::string& path, int flags, mode_t mode, FileDescriptor& file) {
  int fd = -1;
  FileResult opened = OpenDescriptor(path, flags, mode, fd);
  // A failed open leaves `file` closed instead of holding its earlier descriptor. That one is
  // closed by the move, after the new open was tried.
  file = opened.ok() ? FileDescriptor(*this, fd) : FileDescriptor();
  return opened;
}

Comparison CompareAt(const FileDescriptor& file, off_t offset, const uint8_t* bytes, size_t size) {
  constexpr size_t kPiece = 64 * 1024;
  // One buffer serves all pieces, no larger than the comparison needs: 70000 bytes are read as
  // 65536 and then 4464. With `size` 0 nothing is read and the answer is kSame.
  std::vector<uint8_t> piece(std::min(kPiece, size));
  for (size_t at = 0; at < size; at += kPiece) {
    const size_t part = std::min(kPiece, size - at);
    FileResult got = file.ReadFullyAt(piece.data(), part, offset + static_cast<off_t>(at));
    if (got.failed()) return Comparison::kUnread;
    // A file that ends early counts as different, not unread; testing the count first also keeps
    // stale bytes of the previous piece out of the comparison.
    if (static_cast<size_t>(got.moved) != part ||
        !std::equal(piece.begin(), piece.begin() + part, bytes + at)) {
      return Comparison::kDifferent;
    }
  }
  return Comparison::kSame;
}

std::string FolderOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  // A bare name lies in the current folder, and "/name" in the root, where cutting at the slash
  // would leave an empty path.
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsFolder(FileSystem& files, const std::string& path) {
  struct stat info;
  // A path that cannot be looked up answers false, the same as one that is no folder.
  return files.PathStatus(path, info).ok() && S_ISDIR(info.st_mode);
}

}  // namespace hord
