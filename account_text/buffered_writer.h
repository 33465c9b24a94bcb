// Gathers HordList's UTF-8 text into large blocks for the sink it goes to.
#pragma once

#include <string>

#include "platform/text_sink.h"

namespace hord {

class BufferedWriter {
 public:
  explicit BufferedWriter(TextSink& sink) : sink_(sink) { buffer_.reserve(kBlock + 4096); }
  ~BufferedWriter() = default;
  std::string& buffer() { return buffer_; }
  void MaybeFlush() {
    if (buffer_.size() >= kBlock) Flush();
  }
  void Flush() {
    if (!buffer_.empty()) sink_.WriteUtf8(buffer_);
    buffer_.clear();
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  TextSink& sink_;
  std::string buffer_;
};

}  // namespace hord
