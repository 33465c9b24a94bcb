/*
 * Cuts refilled blocks into lines. `Fill` alone calls the refill, and both public readers go
 * through it; `at_text_end_` stays set until `Restart`.
 */
#include "platform/files/text_lines.h"

namespace hord {
namespace {

constexpr char kEndOfText = 26;

}  // namespace

TextLineReader::TextLineReader(size_t block_size, Refill refill)
    : buffer_(block_size), refill_(std::move(refill)) {}

void TextLineReader::Restart() {
  pos_ = end_ = 0;
  at_text_end_ = false;
}

bool TextLineReader::Fill() {
  // Tested before the buffer, as bytes after a code 26 may still lie there.
  if (at_text_end_) return false;
  if (pos_ < end_) return true;
  pos_ = 0;
  end_ = refill_(buffer_.data(), buffer_.size());
  if (end_ == 0) at_text_end_ = true;
  return end_ > 0;
}

bool TextLineReader::AtTextEnd() {
  if (Fill() && buffer_[pos_] == kEndOfText) at_text_end_ = true;
  return at_text_end_;
}

std::string TextLineReader::ReadLine(size_t max_length) {
  std::string line;
  while (Fill()) {
    char c = buffer_[pos_];
    if (c == kEndOfText) {
      at_text_end_ = true;
      break;
    }
    ++pos_;
    if (c == '\n') break;
    if (c == '\r') {
      // `Fill` runs again because the LF may open the next block.
      if (Fill() && buffer_[pos_] == '\n') ++pos_;  // CR LF is one line end
      break;
    }
    if (line.size() < max_length) line += c;
  }
  return line;
}

}  // namespace hord
