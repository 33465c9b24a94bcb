#include "dos/retry_text.h"

#include "dos/dos_files.h"
#include "platform/runtime_error.h"

namespace hord {

RetryText::RetryText(FileName name)
    : name_(std::move(name)),
      lines_(kBufferSize, [this](char* buffer, size_t capacity) { return ReadBlock(buffer, capacity); }) {
  SetCurrentName(name_);
}

RetryText::~RetryText() {
  if (handle_ >= 0) DosClose(handle_);
}

int RetryText::Opened(int handle, Mode mode, int code_without_handle) {
  handle_ = handle;
  buffer_pos_ = 0;
  lines_.Restart();
  read_failed_ = write_failed_ = false;
  if (handle < 0) {
    mode_ = Mode::kClosed;
    save_.reset();
    int code = LastDosError();
    return code != 0 ? code : code_without_handle;
  }
  mode_ = mode;
  return 0;
}

int RetryText::Reset() {
  if (handle_ >= 0) DosClose(handle_);
  save_.reset();
  return Opened(RetryOpen(name_, FileAccess::kRead), Mode::kInput, kFileNotFound);
}

int RetryText::Rewrite() {
  if (handle_ >= 0) DosClose(handle_);
  save_.reset();
  return Opened(DosCreate(name_), Mode::kOutput, kPathNotFound);
}

int RetryText::RewriteReplacing() {
  if (handle_ >= 0) DosClose(handle_);
  save_ = std::make_unique<ReplacingSave>(name_);
  return Opened(DosCreateAt(save_->write_path(), name_), Mode::kOutput, kPathNotFound);
}

int RetryText::Append() {
  if (handle_ >= 0) DosClose(handle_);
  save_.reset();
  if (!DosExists(name_)) return Opened(DosCreate(name_), Mode::kOutput, kPathNotFound);
  int handle = RetryOpen(name_, FileAccess::kReadWrite);
  if (handle >= 0) SeekTextEnd(handle);
  return Opened(handle, Mode::kOutput, kFileNotFound);
}

int RetryText::Close() {
  if (handle_ < 0) return kFileNotOpen;
  if (mode_ == Mode::kOutput) WriteBlock();
  DosClose(handle_);
  handle_ = -1;
  mode_ = Mode::kClosed;
  buffer_pos_ = 0;
  if (save_ == nullptr) return 0;
  std::unique_ptr<ReplacingSave> save = std::move(save_);
  if (write_failed_) return kDiskWriteError;  // the old file stays; the temporary one goes
  return save->Commit();
}

size_t RetryText::ReadBlock(char* buffer, size_t capacity) {
  int32_t got = RetryRead(handle_, buffer, static_cast<uint16_t>(capacity));
  // A failed read has shown its line; it delivers no bytes, and the text ends there.
  if (got < 0) read_failed_ = true;
  return got > 0 ? static_cast<size_t>(got) : 0;
}

bool RetryText::Eof() {
  if (mode_ != Mode::kInput) return true;
  return lines_.AtTextEnd();
}

int RetryText::ReadLine(std::string& line, size_t max_length) {
  line.clear();
  if (mode_ != Mode::kInput) return kFileNotOpen;
  line = lines_.ReadLine(max_length);
  return read_failed_ ? kDiskReadError : 0;
}

void RetryText::Write(std::string_view text) {
  if (mode_ != Mode::kOutput) return;
  for (char c : text) {
    buffer_[buffer_pos_++] = c;
    if (buffer_pos_ == kBufferSize) WriteBlock();
  }
}

void RetryText::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void RetryText::WriteBlock() {
  if (buffer_pos_ > 0) {
    DosWrite(handle_, buffer_.data(), static_cast<uint16_t>(buffer_pos_));
    if (ShortWrite()) write_failed_ = true;
  }
  buffer_pos_ = 0;
}

}  // namespace hord
