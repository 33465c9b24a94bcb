#include "dos/tick_wait.h"

#include <algorithm>

#include "dos/timing.h"

namespace hord {
namespace {

constexpr int64_t kMsPerDay = 24LL * 3600 * 1000;
// Short enough to notice midnight or a change of the host's clock soon.
constexpr int64_t kLongestStepMs = 50;
// The clock moves in hundredths: sleeping this much past the target always reaches it.
constexpr int64_t kClockStepMs = 10;

}  // namespace

void TickWait(Clock& clock, int32_t ms) {
  const int64_t start = MsClock(clock);
  const int64_t target = start + ms;
  for (;;) {
    int64_t now = MsClock(clock);
    if (now > target || now < start) return;
    int64_t step = std::min({target - now + kClockStepMs, kMsPerDay - now, kLongestStepMs});
    clock.Sleep(static_cast<int32_t>(std::max<int64_t>(step, 1)));
  }
}

}  // namespace hord
