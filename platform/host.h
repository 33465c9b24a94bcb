// What the programs ask of the machine they run on: the file system, the time of day and sleeps,
// where line output goes, and the settings read at start-up (see startup.h). One `Host` is built
// in each program's main and passed down to whatever needs it; tests build their own around a
// FakeClock and sinks of their own.
//
// While the full screen is up it stands in for both sinks (text written at the cursor lands in
// the screen buffer) and in front of the clock (a sleep shows the screen first); see
// `Host::ScopedRedirect`.
#pragma once

#include "platform/change_log.h"
#include "platform/clock.h"
#include "platform/files/file_system.h"
#include "platform/startup.h"
#include "platform/text_sink.h"

namespace hord {

class Host {
 public:
  Host(Clock& clock, TextSink& out, TextSink& err, FileSystem& files,
       const StartupSettings& settings = DefaultStartupSettings())
      : clock_(&clock), out_(&out), err_(&err), files_(&files), settings_(&settings) {}
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  Clock& clock() { return *clock_; }
  // Every call on files and folders goes through it.
  FileSystem& files() { return *files_; }
  // Text written at the cursor: reports, progress, the usage text.
  TextSink& out() { return *out_; }
  // Errors, refusals and DOS error lines.
  TextSink& err() { return *err_; }
  // The command line's start-up options and the environment, as the program found them.
  const StartupSettings& settings() const { return *settings_; }
  // Where every change to a door file is recorded; records nothing until a main sets one.
  ChangeLog& change_log() { return *change_log_; }
  void SetChangeLog(ChangeLog& log) { change_log_ = &log; }

  // Puts other sinks and another clock in place for the lifetime of this object.
  class ScopedRedirect {
   public:
    ScopedRedirect(Host& host, Clock& clock, TextSink& out, TextSink& err)
        : host_(host), clock_(host.clock_), out_(host.out_), err_(host.err_) {
      host.clock_ = &clock;
      host.out_ = &out;
      host.err_ = &err;
    }
    ~ScopedRedirect() {
      host_.clock_ = clock_;
      host_.out_ = out_;
      host_.err_ = err_;
    }
    ScopedRedirect(const ScopedRedirect&) = delete;
    ScopedRedirect& operator=(const ScopedRedirect&) = delete;

   private:
    Host& host_;
    Clock* clock_;
    TextSink* out_;
    TextSink* err_;
  };

 private:
  Clock* clock_;
  TextSink* out_;
  TextSink* err_;
  FileSystem* files_;
  const StartupSettings* settings_;
  ChangeLog quiet_log_;
  ChangeLog* change_log_ = &quiet_log_;
};

}  // namespace hord
