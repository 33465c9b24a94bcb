// A word of the command line that cannot be used: an unknown field or operator, a value that
// does not fit its field. The program says it, shows its usage and ends with exit code 99.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/text_sink.h"

namespace hord {

class CommandLineError : public std::runtime_error {
 public:
  // "unknown field " + word + " in --where"; `word` as typed, code page 437.
  CommandLineError(std::string before, std::string word, std::string after)
      : std::runtime_error(before + word + after),
        before_(std::move(before)),
        word_(std::move(word)),
        after_(std::move(after)) {}

  // The message without line end, the word as glyphs so that none of its bytes acts.
  void WriteTo(TextSink& out) const {
    out.Write(before_);
    out.WriteGlyphs(word_);
    out.Write(after_);
  }

 private:
  std::string before_;
  std::string word_;
  std::string after_;
};

}  // namespace hord
