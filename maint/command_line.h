// HordSM's command line: the configuration file name, then an optional batch command.
#pragma once

#include <string>
#include <string_view>

#include "platform/program_answers.h"
#include "platform/text_sink.h"

namespace hord {

// The second argument as it is examined: its first 25 characters, a-z in capitals.
std::string BatchCommand(std::string_view second_argument);
// "/S" anywhere in the batch command runs the summary rebuild (/SUMARY, /sumary, /SORT ...).
bool RunsSummaryRebuild(const std::string& batch_command);

// A first argument that looks like an option is never taken as a configuration name: the
// door's names do not begin with "-", and a mistyped option must not become a new file.
bool IsUnknownOption(std::string_view first_argument);

// Writes the usage text; the exit code that follows it.
int ShowUsage(TextSink& out);
// The usage text without its complaint, and the keys of the menu and the forms (--help).
void ShowHelp(TextSink& out);

}  // namespace hord
