#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime_error.h"

namespace hord {
namespace {

constexpr size_t kBufferSize = 4096;
constexpr char kEndOfText = 26;

}  // namespace

TextFile::TextFile(FileName name) : name_(std::move(name)) {}

TextFile::~TextFile() {
  if (fd_ >= 0) ::close(fd_);
}

void TextFile::Fail(int code, const char* operation) const {
  RaiseRunTimeError(code, operation, name_.DisplayText());
}

int TextFile::TryReset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  std::string path = name_.HostPath();
  if (path.empty()) return kFileNotFound;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return DosCodeForErrno(errno);
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return kAccessDenied;
  }
  fd_ = fd;
  writing_ = false;
  at_text_end_ = false;
  buffer_.resize(kBufferSize);
  buffer_pos_ = buffer_end_ = 0;
  return 0;
}

int TextFile::TryRewrite() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  std::string path = name_.HostPath();
  if (path.empty()) return kPathNotFound;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    int code = DosCodeForErrno(errno);
    return code == kFileNotFound ? kPathNotFound : code;
  }
  fd_ = fd;
  writing_ = true;
  buffer_.clear();
  buffer_pos_ = buffer_end_ = 0;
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

bool TextFile::FillBuffer() {
  if (at_text_end_) return false;
  if (buffer_pos_ < buffer_end_) return true;
  ssize_t got;
  do {
    got = ::read(fd_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) Fail(kDiskReadError, "read");
  buffer_pos_ = 0;
  buffer_end_ = static_cast<size_t>(got);
  if (got == 0) at_text_end_ = true;
  return got > 0;
}

bool TextFile::Eof() {
  if (fd_ < 0 || writing_) Fail(kFileNotOpen, "read");
  if (!FillBuffer()) return true;
  if (buffer_[buffer_pos_] == kEndOfText) {
    at_text_end_ = true;
    return true;
  }
  return false;
}

std::string TextFile::ReadLine(size_t max_length) {
  if (fd_ < 0 || writing_) Fail(kFileNotOpen, "read");
  std::string line;
  while (FillBuffer()) {
    char c = buffer_[buffer_pos_];
    if (c == kEndOfText) {
      at_text_end_ = true;
      break;
    }
    ++buffer_pos_;
    if (c == '\n') break;
    if (c == '\r') {
      // CR LF is one line end; a bare CR is one too.
      if (FillBuffer() && buffer_[buffer_pos_] == '\n') ++buffer_pos_;
      break;
    }
    if (line.size() < max_length) line += c;
  }
  return line;
}

void TextFile::Write(std::string_view text) {
  if (fd_ < 0 || !writing_) Fail(kFileNotOpen, "write");
  buffer_.insert(buffer_.end(), text.begin(), text.end());
  if (buffer_.size() >= kBufferSize) FlushBuffer();
}

void TextFile::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TextFile::FlushBuffer() {
  size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t put = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      buffer_.clear();
      Fail(kDiskWriteError, "write");
    }
    done += put;
  }
  buffer_.clear();
}

void TextFile::Sync() {
  if (fd_ < 0 || !writing_) Fail(kFileNotOpen, "write");
  FlushBuffer();
  if (::fsync(fd_) != 0) Fail(kDiskWriteError, "write");
}

}  // namespace hord
