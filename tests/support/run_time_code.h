// The number of the run-time error an operation raises, for tests of failing file operations.
#pragma once

#include <functional>

#include "platform/runtime_error.h"

namespace hord::testing {

// The code of the run-time error `operation` raised; 0 when it raised none.
inline int RunTimeCodeOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const RunTimeError& error) {
    return error.code();
  }
  return 0;
}

}  // namespace hord::testing
