// The host of a real run: the local clock, standard output and standard error. Built once in
// each program's main.
#pragma once

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/text_sink.h"

namespace hord {

class SystemHost {
 public:
  SystemHost();
  SystemHost(const SystemHost&) = delete;
  SystemHost& operator=(const SystemHost&) = delete;

  Host& host() { return host_; }

 private:
  // While the full screen is up it puts itself in front of the clock and the cursor
  // (`ScopedScreen`); these follow it there, so that a DOS error line lands on the screen and
  // its pause shows it. Without a screen they are the local clock and standard output.
  class CurrentClockFollower : public Clock {
   public:
    LocalTime Now() override { return CurrentClock().Now(); }
    void Sleep(int32_t ms) override { CurrentClock().Sleep(ms); }
  };
  class CursorFollower : public TextSink {
   public:
    void Write(std::string_view cp437) override { CurrentTextSink().Write(cp437); }
  };

  CurrentClockFollower clock_;
  CursorFollower out_;
  StdoutSink err_;
  Host host_;
};

}  // namespace hord
