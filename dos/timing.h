// Today's date, the millisecond clock of the time of day, and waits that give the processor
// back to the host while they last.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace hord {

// Today's date as MM-DD-YY.
std::string TodayMDY();

// Milliseconds since midnight by the time of day, in steps of hundredths.
int32_t MsClock();
int32_t MsClock(Clock& clock);

// Waits until the clock has moved past now + `ms`, or has passed midnight, which ends the wait
// early. At least one slice is given up, so a wait of 0 ms lasts until the clock moves.
void WaitMs(int32_t ms);

// The multitasker of the machine the program runs on, found by the first slice given up.
enum class Multitasker : uint8_t { kDesqView = 0, kDoubleDos = 1, kNone = 2, kNotDetected = 3 };
Multitasker MultitaskerState();
// Looks for a multitasker. On this host there is none to find; the state settles at kNone.
void DetectMultitasker();
// Hands the rest of this time slice back to the host: a short sleep.
void GiveUpSlice();

// The state goes back to kNotDetected, for tests of the lazy detection.
void ForgetMultitaskerForTesting();

}  // namespace hord
