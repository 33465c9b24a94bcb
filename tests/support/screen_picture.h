// A picture of the 80x25 screen as the PC showed it: every cell's CP437 glyph in its foreground
// colour on its background, as an SVG drawing for the documentation.
#pragma once

#include <string>

#include "platform/screen/screen_buffer.h"

namespace hord::testing {

// The same cells always give the same bytes, so a checked-in picture can be compared as text.
std::string ScreenPictureSvg(const ScreenBuffer& screen);

}  // namespace hord::testing
