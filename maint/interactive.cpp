#include "maint/interactive.h"

#include "dos/line_output.h"

namespace hord {

int RunInteractive(ConfigFile&) {
  WriteLine("The full-screen mode is not built yet.");
  return 0;
}

}  // namespace hord
