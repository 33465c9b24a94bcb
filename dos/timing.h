// Today's date, the millisecond clock of the time of day, and waits that give the processor
// back to the host while they last. All of them read the clock they are given.
//
// The old programs handed the rest of each time slice to DESQview or DoubleDOS when one ran
// them; no multitasker of that kind exists on this host, so giving up a slice is a short sleep.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace hord {

// Today's date as MM-DD-YY.
std::string TodayMDY(Clock& clock);

// Milliseconds since midnight by the time of day, in steps of hundredths.
int32_t MsClock(Clock& clock);

// Waits until the clock has moved past now + `ms`, or has passed midnight, which ends the wait
// early. At least one slice is given up, so a wait of 0 ms lasts until the clock moves. The one
// wait of the programs: the retrying layer's error pause, the summary table's retries and the
// screens' timed messages.
void WaitMs(Clock& clock, int32_t ms);

// Hands the rest of this time slice back to the host: a short sleep.
void GiveUpSlice(Clock& clock);

}  // namespace hord
