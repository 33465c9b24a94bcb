#include "dos/timing.h"

#include "dos/numbers.h"

namespace hord {
namespace {

// Long enough that a waiting program costs the machine nothing, short against the clock's
// hundredths.
constexpr int32_t kSliceMs = 10;

}  // namespace

std::string TodayMDY(Clock& clock) {
  LocalTime now = clock.Now();
  return TwoDigits(static_cast<int16_t>(now.month)) + "-" +
         TwoDigits(static_cast<int16_t>(now.day)) + "-" +
         TwoDigits(static_cast<int16_t>(now.year - 1900));
}

int32_t MsClock(Clock& clock) { return MsOfDay(clock.Now()); }

void WaitMs(Clock& clock, int32_t ms) {
  int32_t start = MsClock(clock);
  int64_t target = static_cast<int64_t>(start) + ms;
  for (;;) {
    GiveUpSlice(clock);
    int32_t now = MsClock(clock);
    if (now > target || now < start) return;
  }
}

void GiveUpSlice(Clock& clock) { clock.Sleep(kSliceMs); }

}  // namespace hord
