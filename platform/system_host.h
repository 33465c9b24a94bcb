// The host of a real run: the local clock and the standard output for lines and errors. Built
// once in each program's main.
#pragma once

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/text_sink.h"

namespace hord {

class SystemHost {
 public:
  // Where errors go: standard output, where the old programs always printed them, or standard
  // error for a program whose standard output is data.
  enum class Errors { kOnStandardOutput, kOnStandardError };
  explicit SystemHost(Errors errors = Errors::kOnStandardOutput);
  SystemHost(const SystemHost&) = delete;
  SystemHost& operator=(const SystemHost&) = delete;

  Host& host() { return host_; }

 private:
  SystemClock clock_;
  StdoutSink out_;
  StdoutSink err_;
  Host host_;
};

}  // namespace hord
