// A refusal: the program will not go on because going on would lose or garble data (a data
// bank too large to index, a name that collides with the backup). It carries the message that
// says why; RunMain prints it and ends the program with exit code 1, touching nothing more.
#pragma once

#include <stdexcept>
#include <string>

namespace hord {

inline constexpr int kRefusalExitCode = 1;

class Refusal : public std::runtime_error {
 public:
  explicit Refusal(const std::string& message) : std::runtime_error(message) {}
};

// The refusal of a rewrite that another run of these programs is making of the same file
// (two sorts of one data bank, two conversions of one security table). A screen shows it on
// its status line and goes on; elsewhere it ends the program as any refusal does.
class FileInUse : public Refusal {
 public:
  using Refusal::Refusal;
};

}  // namespace hord
