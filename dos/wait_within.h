// Trying again while another program keeps a file or record busy: within a limit, in short
// sleeps on the host's clock, so the processor stays idle and tests wait on a fake clock.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace hord {

// Short against the waits, long enough that a wait costs the machine next to nothing.
inline constexpr int32_t kBusyRetryStepMs = 50;
// How long a write of records (an import, a bulk edit) waits for a record another program (the
// door) holds locked.
inline constexpr int32_t kLockedRecordWaitMs = 10'000;

// Calls `attempt` until it answers true, sleeping `kBusyRetryStepMs` between calls, until
// `limit_ms` have gone by on the monotonic clock since the first call failed, the time the
// attempts took included (0: a single call). True once an attempt succeeded. A first call that
// succeeds does not look at the clock.
template <typename Attempt>
bool RetryWithin(Clock& clock, int32_t limit_ms, Attempt attempt) {
  if (attempt()) return true;
  if (limit_ms <= 0) return false;
  const int64_t deadline = clock.MonotonicMs() + limit_ms;
  for (;;) {
    clock.Sleep(kBusyRetryStepMs);
    if (attempt()) return true;
    if (clock.MonotonicMs() >= deadline) return false;
  }
}

}  // namespace hord
