// Where HordList's text goes: UTF-8, written as it is, except to a terminal whose locale is
// not UTF-8, which gets ASCII stand-ins. Unlike the CP437 line output of the other programs,
// no byte here acts (a name's line feed is already a glyph) and CR LF stays CR LF, as CSV
// wants it.
#pragma once

#include <string>
#include <string_view>

#include "platform/startup.h"

namespace hord {

class Utf8Sink {
 public:
  virtual ~Utf8Sink() = default;
  virtual void Write(std::string_view utf8) = 0;
};

// A file descriptor; a failed write is the run-time error 101.
class FdUtf8Sink : public Utf8Sink {
 public:
  FdUtf8Sink(int fd, std::string name, bool ascii_only);
  // Standard output or error as the host has it.
  static FdUtf8Sink ForStream(int fd, std::string name, const StartupSettings& settings);
  void Write(std::string_view utf8) override;

 private:
  int fd_;
  std::string name_;
  bool ascii_only_;
};

// Gathers writes into large blocks.
class BufferedWriter {
 public:
  explicit BufferedWriter(Utf8Sink& sink) : sink_(sink) { buffer_.reserve(kBlock + 4096); }
  ~BufferedWriter() = default;
  std::string& buffer() { return buffer_; }
  void MaybeFlush() {
    if (buffer_.size() >= kBlock) Flush();
  }
  void Flush() {
    if (!buffer_.empty()) sink_.Write(buffer_);
    buffer_.clear();
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  Utf8Sink& sink_;
  std::string buffer_;
};

}  // namespace hord
