/*
 * Reads or writes a text file through a descriptor used in one direction at a time. After
 * TryReset, lines_ pulls blocks through ReadBlock; after TryRewrite, Write gathers text in buffer_
 * and FlushBuffer sends it on. Reading or writing in the wrong direction, or on a closed file,
 * fails with kFileNotOpen.
 */
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_open.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

constexpr size_t kBufferSize = 4096;

}  // namespace

// The callback holds this object's address, so the object must not move while lines_ uses it.
TextFile::TextFile(FileName name)
    : name_(std::move(name)),
      lines_(kBufferSize, [this](char* buffer, size_t capacity) { return ReadBlock(buffer, capacity); }) {}

// Text still in buffer_ is not written here; a writer calls Close to keep its last lines.
TextFile::~TextFile() {
  if (fd_ >= 0) ::close(fd_);
}

void TextFile::Fail(int code, const char* operation) const {
  RaiseRunTimeError(code, operation, name_.DisplayText());
}

int TextFile::TryReset() {
  if (fd_ >= 0) ::close(fd_);
  // A failed open then leaves the file closed.
  fd_ = -1;
  HostOpen opened = OpenExisting(name_, FileAccess::kRead);
  if (opened.fd < 0) return opened.code;
  fd_ = opened.fd;
  writing_ = false;
  lines_.Restart();
  return 0;
}

int TextFile::TryRewrite() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  HostOpen created = CreateOrEmpty(name_.HostPath(), FileAccess::kWrite);
  if (created.fd < 0) return created.code;
  fd_ = created.fd;
  writing_ = true;
  // Text left from earlier writing must not lead the new file.
  buffer_.clear();
  return 0;
}

void TextFile::Reset() {
  if (int code = TryReset(); code != 0) Fail(code, "open");
}

void TextFile::Rewrite() {
  if (int code = TryRewrite(); code != 0) Fail(code, "create");
}

void TextFile::Close() {
  if (fd_ < 0) Fail(kFileNotOpen, "close");
  if (writing_) FlushBuffer();
  ::close(fd_);
  fd_ = -1;
}

size_t TextFile::ReadBlock(char* buffer, size_t capacity) {
  ssize_t got;
  do {
    got = ::read(fd_, buffer, capacity);
  } while (got < 0 && errno == EINTR);
  if (got < 0) Fail(kDiskReadError, "read");
  return static_cast<size_t>(got);
}

bool TextFile::Eof() {
  if (fd_ < 0 || writing_) Fail(kFileNotOpen, "read");
  return lines_.AtTextEnd();
}

std::string TextFile::ReadLine(size_t max_length) {
  if (fd_ < 0 || writing_) Fail(kFileNotOpen, "read");
  return lines_.ReadLine(max_length);
}

void TextFile::Write(std::string_view text) {
  if (fd_ < 0 || !writing_) Fail(kFileNotOpen, "write");
  buffer_.insert(buffer_.end(), text.begin(), text.end());
  // Whole texts are appended before this check, so the buffer can grow past 4096 bytes.
  if (buffer_.size() >= kBufferSize) FlushBuffer();
}

void TextFile::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TextFile::FlushBuffer() {
  size_t done = 0;
  while (done < buffer_.size()) {
    // A write may take only part: if 3000 of 5000 bytes go, the next turn sends 2000 from offset
    // 3000.
    ssize_t put = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // Emptied before failing, so a later flush does not send the same bytes again.
      buffer_.clear();
      Fail(kDiskWriteError, "write");
    }
    done += put;
  }
  buffer_.clear();
}

void TextFile::Sync() {
  if (fd_ < 0 || !writing_) Fail(kFileNotOpen, "write");
  // fsync covers only what write has handed over, so the buffer goes first.
  FlushBuffer();
  if (::fsync(fd_) != 0) Fail(kDiskWriteError, "write");
}

}  // namespace hord
