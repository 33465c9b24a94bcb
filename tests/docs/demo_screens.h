// The screens of HordSM that the documentation shows, drawn by the program itself on the demo
// folder, on a fixed day so that the pictures change only when the screens do.
#pragma once

#include <string>
#include <vector>

#include "platform/screen/screen_buffer.h"

namespace hord::testing {

struct DemoScreen {
  std::string file;  // its picture's name in docs/
  ScreenBuffer screen;
};

std::vector<DemoScreen> DemoScreens();

}  // namespace hord::testing
