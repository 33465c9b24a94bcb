// The host of a real run: this host's file system, the local clock, standard output for lines and
// standard error for errors, in the character set the start-up settings ask for. Built once in each
// program's main.
#pragma once

#include "platform/clock.h"
#include "platform/files/real_file_system.h"
#include "platform/host.h"
#include "platform/startup.h"
#include "platform/text_sink.h"

namespace hord {

class SystemHost {
 public:
  explicit SystemHost(const StartupSettings& settings);
  SystemHost(const SystemHost&) = delete;
  SystemHost& operator=(const SystemHost&) = delete;

  Host& host() { return host_; }

 private:
  RealFileSystem files_;
  SystemClock clock_;
  StdoutSink out_;
  StdoutSink err_;
  Host host_;
};

}  // namespace hord
