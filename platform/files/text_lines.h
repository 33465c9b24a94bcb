// Lines of DOS text as they are read: CR LF, a bare LF and a bare CR each end a line, and code
// 26 ends the text, so files written by the door and files edited on this host load the same.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace hord {

class TextLineReader {
 public:
  // Delivers the next block of the file into `buffer` (at most `capacity` bytes) and answers
  // its length; 0 at the end of the file or after a failure the caller keeps note of.
  using Refill = std::function<size_t(char* buffer, size_t capacity)>;

  TextLineReader(size_t block_size, Refill refill);

  // Forgets what was buffered, for a file just opened.
  void Restart();
  // True when no more text is to be read.
  bool AtTextEnd();
  // The next line, cut to `max_length` characters (the rest of a longer line is skipped); the
  // empty string at the end of the text.
  std::string ReadLine(size_t max_length);

 private:
  bool Fill();  // makes one byte available; false at the end of the text

  std::vector<char> buffer_;
  Refill refill_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool at_text_end_ = false;
};

}  // namespace hord
