// The wait of the retrying layer's error pause, timed by the clock of the time of day.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace hord {

// Waits until the clock has moved past now + `ms`, or until midnight, whichever comes first.
// It sleeps in short steps, so a wait costs the processor nothing.
void TickWait(Clock& clock, int32_t ms);

}  // namespace hord
