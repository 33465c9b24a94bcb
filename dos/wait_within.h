// Trying again while another program keeps a file or record busy: within a limit, in short
// sleeps on the host's clock, so the processor stays idle and tests wait on a fake clock.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace hord {

inline constexpr int32_t kBusyRetryStepMs = 20;
// How long a write of records (an import, a bulk edit) waits for a record another program (the
// door) holds locked.
inline constexpr int32_t kLockedRecordWaitMs = 10'000;

// Calls `attempt` until it answers true, sleeping `kBusyRetryStepMs` between calls, for at
// most `limit_ms` of sleeping in all (0: a single call). True once an attempt succeeded.
template <typename Attempt>
bool RetryWithin(Clock& clock, int32_t limit_ms, Attempt attempt) {
  for (int32_t slept = 0;; slept += kBusyRetryStepMs) {
    if (attempt()) return true;
    if (slept >= limit_ms) return false;
    clock.Sleep(kBusyRetryStepMs);
  }
}

}  // namespace hord
