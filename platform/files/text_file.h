// A text file of lines, as the old language's text files were.
//
// Lines are written with CR LF. Reading accepts CR LF, a bare LF and a bare CR as line ends and
// takes code 26 as the end of the text, so files edited on this host load the same.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_name.h"
#include "platform/files/host_open.h"
#include "platform/files/text_lines.h"

namespace hord {

class TextFile {
 public:
  TextFile(FileSystem& files, FileName name);
  ~TextFile();  // closes a file left open, silently; unwritten text is dropped
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens for reading; 0 or the DOS error code, without raising (an I/O-checked-off open).
  int TryReset();
  // Creates or empties the file for writing; 0 or the DOS error code. A new file gets the
  // umask's permission bits: text files hold no passwords.
  int TryRewrite();
  // The same, raising the run-time error on failure.
  void Reset();
  void Rewrite();
  void Close();  // writes what is buffered; a failed write raises 101
  bool is_open() const { return fd_.is_open(); }

  // True when no more text is to be read (the end of the file or a code 26).
  bool Eof();
  // The next line, cut to `max_length` characters (the rest of a longer line is skipped);
  // the empty string at the end of the text.
  std::string ReadLine(size_t max_length = 255);

  void Write(std::string_view text);
  void WriteLine(std::string_view text);

  const FileName& name() const { return file_.name(); }

 private:
  size_t ReadBlock(char* buffer, size_t capacity);
  void FlushBuffer();
  [[noreturn]] void Fail(int code, const char* operation) const;

  HostFile file_;
  FileDescriptor fd_;
  bool writing_ = false;
  TextLineReader lines_;
  std::vector<char> buffer_;  // text written and not yet out
};

}  // namespace hord
