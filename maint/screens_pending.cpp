// The screens not built yet: each returns to the main menu at once. A screen's own file
// replaces its line here.
#include "maint/screens.h"

namespace hord {

void AccountEditor(ConfigFile&) {}
void ConfigEditor(ConfigFile&) {}

}  // namespace hord
