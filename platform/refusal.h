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

}  // namespace hord
