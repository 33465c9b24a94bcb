// Out of memory: a large block the program needs (the record stream's buffer) cannot be had.
// It carries the lines that say so; RunMain prints them and ends the program with exit code 99,
// after every save and work file on the way out has been cleaned up.
#pragma once

#include <stdexcept>
#include <string>

namespace hord {

inline constexpr int kOutOfMemoryExitCode = 99;

class OutOfMemory : public std::runtime_error {
 public:
  // `lines` is the text as it is printed, line ends included.
  explicit OutOfMemory(const std::string& lines) : std::runtime_error(lines) {}
};

}  // namespace hord
