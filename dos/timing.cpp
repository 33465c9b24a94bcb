#include "dos/timing.h"

#include "dos/numbers.h"
#include "platform/clock.h"

namespace hord {
namespace {

// Long enough that a waiting program costs the machine nothing, short against the clock's
// hundredths.
constexpr int32_t kSliceMs = 10;

Multitasker multitasker = Multitasker::kNotDetected;

}  // namespace

std::string TodayMDY() {
  LocalTime now = CurrentClock().Now();
  return TwoDigits(static_cast<int16_t>(now.month)) + "-" +
         TwoDigits(static_cast<int16_t>(now.day)) + "-" +
         TwoDigits(static_cast<int16_t>(now.year - 1900));
}

int32_t MsClock() { return MsClock(CurrentClock()); }

int32_t MsClock(Clock& clock) {
  LocalTime now = clock.Now();
  return now.hour * 3'600'000 + now.minute * 60'000 + now.second * 1000 + now.hundredths * 10;
}

void WaitMs(int32_t ms) {
  int32_t start = MsClock();
  int64_t target = static_cast<int64_t>(start) + ms;
  for (;;) {
    GiveUpSlice();
    int32_t now = MsClock();
    if (now > target || now < start) return;
  }
}

Multitasker MultitaskerState() { return multitasker; }

void DetectMultitasker() { multitasker = Multitasker::kNone; }

void GiveUpSlice() {
  if (multitasker == Multitasker::kNotDetected) DetectMultitasker();
  CurrentClock().Sleep(kSliceMs);
}

void ForgetMultitaskerForTesting() { multitasker = Multitasker::kNotDetected; }

}  // namespace hord
