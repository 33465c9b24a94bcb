// How long a sort run waits for the door: `/WAIT:seconds` (60 by default) counted from the
// first time the door kept the data bank, on the host's monotonic clock (a change of the time
// of day neither ends nor stretches it). While it waits the run holds
// none of the door's locks (the caller lets go of them first), so the door can finish.
//
// It says what it waits for, and for how long, each time that changes; when the time is up it
// stops the run with `Refusal` (exit 1): the door (or another program) kept the bank busy,
// and nothing was changed. /WAIT:0 stops at the first obstacle.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host.h"
#include "sort/bank_hold.h"

namespace hord {

class DoorWait {
 public:
  DoorWait(Host& host, std::string bank_shown, int32_t seconds);

  // One pause of a tenth of a second for `obstacle`, or the end of the run.
  void Pause(const BankObstacle& obstacle);
  // The end of the run when the time is up (or is 0); otherwise the milliseconds left, and the
  // run tries again at once (a sort again after the door changed the bank counts as waiting).
  int64_t Check(const BankObstacle& obstacle);

  // The pause between two tries, in milliseconds.
  static constexpr int32_t kStepMs = 100;

 private:
  int64_t ElapsedMs();

  Host& host_;
  std::string bank_shown_;
  int32_t seconds_;
  bool started_ = false;
  int64_t started_ms_ = 0;
  BankObstacle last_told_;
};

}  // namespace hord
