// HordSM's command line: the configuration file name, then an optional batch command.
#pragma once

#include <string>
#include <string_view>

#include "platform/text_sink.h"

namespace hord {

inline constexpr int kUsageExitCode = 99;

// The second argument as it is examined: its first 25 characters, a-z in capitals.
std::string BatchCommand(std::string_view second_argument);
// "/S" anywhere in the batch command runs the summary rebuild (/SUMARY, /sumary, /SORT ...).
bool RunsSummaryRebuild(const std::string& batch_command);

// Writes the usage text; the exit code that follows it.
int ShowUsage(TextSink& out);

}  // namespace hord
