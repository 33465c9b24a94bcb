// The batch rebuild of the summary totals: HordSM's "/S" run, without any dialogue or screen.
#pragma once

#include "doorfiles/config_file.h"
#include "platform/host.h"

namespace hord {

// Recomputes the balance totals of the configured summary file from the configured data bank
// and saves them; the other eight totals come through unchanged. The exit code: 0, or 1 when
// the summary could not be read (it is then left as it was) or not be written, each said in
// one line. Its lines go to the host's out sink.
int RebuildSummary(Host& host, const ConfigFile& config);

}  // namespace hord
