// A text file over the retrying layer: the configuration file is read and written through it,
// so that its opens and reads are shared and retried and its failures show the layer's line.
//
// Output reaches the file in blocks of 128 bytes: when the buffer is full and at close; a
// replacing rewrite that must write the old file in place writes it whole at the close.
// Reading accepts CR LF, a bare LF and a bare CR as line ends and stops at code 26.
// The opens answer 0 or a non-zero code that the caller turns into its run-time error: the
// DOS code of the failure (2 for a missing file), or 2 (reading) or 3 (writing) for an empty
// name.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "dos/dos_files.h"
#include "dos/replacing_save.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/file_name.h"
#include "platform/files/host_open.h"
#include "platform/files/text_lines.h"

namespace hord {

class RetryText {
 public:
  static constexpr size_t kBufferSize = 128;

  // AssignRetry: binds the file to the name, which becomes the layer's current name.
  RetryText(DosFiles& files, const FileName& name);
  ~RetryText();  // closes a file left open without writing what is buffered
  RetryText(const RetryText&) = delete;
  RetryText& operator=(const RetryText&) = delete;

  // Opens for reading (access read, retried).
  int Reset();
  // Creates the file anew (one attempt).
  int Rewrite();
  // Creates the file anew through a temporary file that takes its place at `Close`, so a
  // failed save leaves the old file whole.
  int RewriteReplacing();
  // Opens for writing after the text of an existing file (over its end-of-file mark), or
  // creates a missing one.
  int Append();
  // Writes what is buffered and closes. 0; after `RewriteReplacing`, the code of a write or
  // of the replacement that failed (the old file then stays as it was).
  int Close();
  bool is_open() const { return handle_.is_open(); }

  // True when no more text is to be read (the end of the file or a code 26).
  bool Eof();
  // The next line, cut to `max_length` characters (the rest of a longer line is skipped); the
  // empty string at the end of the text. 0, or 100 when a block read failed: the text then
  // ends there.
  int ReadLine(std::string& line, size_t max_length = 255);

  void Write(std::string_view text);
  void WriteLine(std::string_view text);

 private:
  enum class Mode { kClosed, kInput, kOutput };
  int Opened(FileResult opened, Mode mode, int code_without_handle);
  size_t ReadBlock(char* buffer, size_t capacity);
  void WriteBlock();

  DosFiles& files_;
  FileName name_;  // as given: the replacing save writes where it leads
  HostFile file_;  // as the layer names it
  FileDescriptor handle_;
  Mode mode_ = Mode::kClosed;
  TextLineReader lines_;
  std::array<char, kBufferSize> buffer_{};  // output on its way to the file
  size_t buffer_pos_ = 0;
  bool read_failed_ = false;
  bool write_failed_ = false;
  std::unique_ptr<ReplacingSave> save_;  // set while a replacing rewrite is open
  std::string in_place_text_;            // what a rewrite in place has been given so far
};

}  // namespace hord
