// The fixed frame of HordSM's screen, drawn once at start-up: the title box (rows 1-3) with
// the version label and today's date, and the status box (rows 22-24).
#pragma once

#include "console/console.h"

namespace hord {

void DrawFrame(Console& console);

}  // namespace hord
