// The batch rebuild of the summary totals: HordSM's "/S" run, without any dialogue or screen.
//
// Started from cron or in the wrong folder, a run that made its files with their defaults would
// report success on an empty data bank. So the batch run creates neither the configuration nor
// the data bank: a missing one is refused, saying where it was looked for. (The summary file
// itself is still made when it is missing, with twelve zeros, before it is rebuilt.)
#pragma once

#include "doorfiles/config_file.h"
#include "dos/dos_files.h"
#include "platform/files/file_name.h"
#include "platform/host.h"

namespace hord {

// The whole batch run on the configuration named on the command line: refuses (`Refusal`) a
// configuration that does not exist, else loads it and runs `RebuildSummary`.
int RunBatchRebuild(Host& host, DosFiles& files, const FileName& config_name);

// Recomputes the balance totals of the configured summary file from the configured data bank
// and saves them; the other eight totals come through unchanged. A data bank that does not
// exist is refused (`Refusal`) before anything is written. The exit code: 0, or 1 when the
// summary could not be read (it is then left as it was) or not be written, each said in one
// line on the host's err sink; the heading goes to its out sink.
int RebuildSummary(Host& host, const ConfigFile& config);

}  // namespace hord
