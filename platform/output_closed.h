// The reader of a program's standard output went away: a pager quit, the other end of a pipe
// closed. The program stops without a word, since nobody reads it and a "write failed" would be
// false, and exits as a shell reports a program ended by SIGPIPE. A run that replaces a file
// looks once just before the replacement (`StopIfReaderGone`), so that it changes nothing for a
// reader gone before, and finishes the job for one gone after.
#pragma once

#include <exception>

#include "platform/text_sink.h"

namespace hord {

inline constexpr int kOutputClosedExitCode = 141;  // 128 + SIGPIPE

class OutputClosed : public std::exception {
 public:
  const char* what() const noexcept override { return "the output's reader went away"; }
};

// Raises `OutputClosed` when the sink's reader is gone.
inline void StopIfReaderGone(const TextSink& out) {
  if (out.ReaderGone()) throw OutputClosed();
}

}  // namespace hord
