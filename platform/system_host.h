// The host of a real run: this host's file system, the local clock, standard output for lines and
// standard error for errors, in the character set the start-up settings ask for. Built once in each
// program's main. An open of a file another program is replacing just now waits for it (see
// busy_file_waits.h), a minute, with its line on standard error (so that a listing or export on
// standard output stays as it is), unless the program sets otherwise with `busy_waits()`.
#pragma once

#include "platform/clock.h"
#include "platform/files/busy_file_waits.h"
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
  BusyFileWaits& busy_waits() { return busy_; }

 private:
  RealFileSystem files_;
  SystemClock clock_;
  BusyFileWaits busy_;
  StdoutSink out_;
  StdoutSink err_;
  Host host_;
};

}  // namespace hord
