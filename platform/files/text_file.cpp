/*
 * Reads or writes a text file through a buffer, in one direction at a time. TryReset and
 * TryRewrite open the file and set `writing_`, which decides whether the reading or the writing
 * calls are allowed. Reading goes through `lines_`, which fetches its blocks from ReadBlock;
 * written text gathers in `buffer_` until it is flushed. Close must be called after writing, as
 * the destructor does not flush.
 */
#include "platform/files/text_file.h"

#include "platform/files/new_file.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

constexpr size_t kBufferSize = 4096;

}  // namespace

TextFile::TextFile(FileSystem& files, FileName name)
    : file_(files, std::move(name)), lines_(kBufferSize, [this](char* buffer, size_t capacity) {
        // The reader keeps `this`, so the object must stay at its address; the deleted copy
        // operations see to that.
        return ReadBlock(buffer, capacity);
      }) {}

TextFile::~TextFile() = default;

void TextFile::Fail(int code, const char* operation) const {
  RaiseRunTimeError(code, operation, name().DisplayText());
}

int TextFile::TryReset() {
  (void)fd_.Close();  // reopened at once
  FileResult opened = file_.OpenExisting(FileAccess::kRead, fd_);
  if (!fd_.is_open()) return opened.code;
  writing_ = false;
  // The reader outlives the old descriptor and has to start over with the new one.
  lines_.Restart();
  return 0;
}

int TextFile::TryRewrite() {
  (void)fd_.Close();  // reopened at once
  FileResult created = file_.CreateOrEmpty(FileAccess::kWrite, file_.files().NewFileMode(), fd_);
  if (!fd_.is_open()) return created.code;
  writing_ = true;
  // Text left from an earlier open must not reach the new file.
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
  if (!is_open()) Fail(kFileNotOpen, "close");
  const bool wrote = writing_;
  if (wrote) FlushBuffer();
  // A write the host keeps back until the close (NFS) fails here.
  if (fd_.Close().failed() && wrote) Fail(kDiskWriteError, "close");
}

size_t TextFile::ReadBlock(char* buffer, size_t capacity) {
  FileResult got = fd_.ReadFully(buffer, capacity);
  if (got.failed()) Fail(kDiskReadError, "read");
  return static_cast<size_t>(got.moved);
}

bool TextFile::Eof() {
  // A file open for writing counts as not open for reading, and the other way round in Write.
  if (!is_open() || writing_) Fail(kFileNotOpen, "read");
  return lines_.AtTextEnd();
}

std::string TextFile::ReadLine(size_t max_length) {
  if (!is_open() || writing_) Fail(kFileNotOpen, "read");
  return lines_.ReadLine(max_length);
}

void TextFile::Write(std::string_view text) {
  if (!is_open() || !writing_) Fail(kFileNotOpen, "write");
  buffer_.insert(buffer_.end(), text.begin(), text.end());
  // Text is never split to fit: 4090 bytes waiting and 10 more go out together as 4100.
  if (buffer_.size() >= kBufferSize) FlushBuffer();
}

void TextFile::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TextFile::FlushBuffer() {
  FileResult put = fd_.WriteAll(buffer_.data(), buffer_.size());
  const bool complete = put.complete(buffer_.size());
  // Emptied even after a failure, so that a later Write or Close does not send the same text
  // twice.
  buffer_.clear();
  if (!complete) Fail(kDiskWriteError, "write");
}

}  // namespace hord
