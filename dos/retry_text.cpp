/*
 * Reads or writes one text file through the retrying layer, a block at a time, and returns DOS
 * codes instead of throwing. Each of the four opening methods closes the old handle, drops any
 * unfinished save and ends in `Opened`, which resets the shared state and sets the mode that the
 * other calls check. Output gathers in `buffer_` and goes out by `WriteBlock`; `Close` must be
 * called to write the last partial block and to commit a replacing save, since reopening discards
 * both.
 */
#include "dos/retry_text.h"

#include "platform/files/new_file.h"
#include "platform/runtime_error.h"

namespace hord {

RetryText::RetryText(DosFiles& files, const FileName& name)
    : files_(files),
      name_(name),
      file_(files.file_system(), DosName(name)),
      lines_(kBufferSize,
             [this](char* buffer, size_t capacity) { return ReadBlock(buffer, capacity); }) {
  files_.NameFile(file_.name());
}

RetryText::~RetryText() = default;

// Judges success by the handle, not the code: a missing file or an empty name passes silently with
// code 0, so `code_without_handle` supplies the answer, as when `Reset` on a missing file returns
// `kFileNotFound`.
int RetryText::Opened(FileResult opened, Mode mode, int code_without_handle) {
  buffer_pos_ = 0;
  in_place_text_.clear();
  lines_.Restart();
  read_failed_ = write_failed_ = false;
  if (!handle_.is_open()) {
    mode_ = Mode::kClosed;
    save_.reset();
    return opened.code != 0 ? opened.code : code_without_handle;
  }
  mode_ = mode;
  return 0;
}

int RetryText::Reset() {
  (void)handle_.Close();  // reopened at once
  save_.reset();
  FileResult opened = files_.RetryOpen(file_, FileAccess::kRead, handle_);
  return Opened(opened, Mode::kInput, kFileNotFound);
}

int RetryText::Rewrite() {
  (void)handle_.Close();  // reopened at once
  save_.reset();
  FileResult created = files_.DosCreate(file_, files_.file_system().NewFileMode(), handle_);
  return Opened(created, Mode::kOutput, kPathNotFound);
}

int RetryText::RewriteReplacing() {
  (void)handle_.Close();  // reopened at once
  save_ = std::make_unique<ReplacingSave>(files_.file_system(), name_);
  if (DosName(name_).empty()) return Opened(FileResult{}, Mode::kOutput, kPathNotFound);
  FileResult created = files_.DosCreated(name_, save_->Create(handle_));
  return Opened(created, Mode::kOutput, kPathNotFound);
}

int RetryText::Append() {
  (void)handle_.Close();  // reopened at once
  save_.reset();
  if (!files_.DosExists(file_.name())) {
    FileResult created = files_.DosCreate(file_, files_.file_system().NewFileMode(), handle_);
    return Opened(created, Mode::kOutput, kPathNotFound);
  }
  FileResult opened = files_.RetryOpen(file_, FileAccess::kReadWrite, handle_);
  // New text starts at a code 26 found in the last block, overwriting it; finding it takes
  // reading, hence the read and write access.
  if (handle_.is_open()) files_.SeekTextEnd(handle_);
  return Opened(opened, Mode::kOutput, kFileNotFound);
}

int RetryText::Close() {
  if (!handle_.is_open()) return kFileNotOpen;
  const bool output = mode_ == Mode::kOutput;
  if (output) WriteBlock();
  mode_ = Mode::kClosed;
  buffer_pos_ = 0;
  if (save_ == nullptr) {
    // A write the host keeps back until the close (NFS) fails here.
    return handle_.Close().failed() && output ? kDiskWriteError : 0;
  }
  // Held locally so that every return below destroys the save, which removes a temporary file that
  // was not committed.
  std::unique_ptr<ReplacingSave> save = std::move(save_);
  if (save->in_place()) {
    std::string text = std::move(in_place_text_);
    in_place_text_.clear();
    return save->CommitInPlace(std::move(handle_), text).code;
  }
  if (write_failed_) {
    (void)handle_.Close();   // the write's failure is the one to report
    return kDiskWriteError;  // the old file stays; the temporary one goes
  }
  return save->Commit(std::move(handle_)).code;
}

size_t RetryText::ReadBlock(char* buffer, size_t capacity) {
  FileResult got = files_.RetryRead(handle_, buffer, static_cast<uint16_t>(capacity));
  // A failed read has shown its line; it delivers no bytes, and the text ends there.
  if (got.failed()) read_failed_ = true;
  return static_cast<size_t>(got.moved);
}

bool RetryText::Eof() {
  if (mode_ != Mode::kInput) return true;
  return lines_.AtTextEnd();
}

int RetryText::ReadLine(std::string& line, size_t max_length) {
  line.clear();
  if (mode_ != Mode::kInput) return kFileNotOpen;
  line = lines_.ReadLine(max_length);
  // The flag stays set until the next open, so after one failed read every later line reports the
  // error too.
  return read_failed_ ? kDiskReadError : 0;
}

void RetryText::Write(std::string_view text) {
  if (mode_ != Mode::kOutput) return;
  for (char c : text) {
    buffer_[buffer_pos_++] = c;
    // Emptying a full buffer at once keeps `buffer_pos_` below `kBufferSize` whenever a character
    // is stored.
    if (buffer_pos_ == kBufferSize) WriteBlock();
  }
}

void RetryText::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void RetryText::WriteBlock() {
  if (save_ != nullptr && save_->in_place()) {
    in_place_text_.append(buffer_.data(), buffer_pos_);  // written whole at the close
  } else if (buffer_pos_ > 0) {
    FileResult put = files_.DosWrite(handle_, buffer_.data(), static_cast<uint16_t>(buffer_pos_));
    if (!put.complete(buffer_pos_)) write_failed_ = true;
  }
  buffer_pos_ = 0;
}

}  // namespace hord
