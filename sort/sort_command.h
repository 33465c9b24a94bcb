// HordSort, the sort-and-purge utility of the account data bank: its command line.
//
// One run: the banner; the usage text (exit code 99) without an existing data bank or after a
// refused switch; then a restore (restore_run.h), or the settings lines and the sort beside the
// door (sort_run.h). Its report goes to the host's out sink; "Data bank not found", "Unknown
// switch: ...", the usage text after them and a word on each ignored argument go to its err
// sink.
#pragma once

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/program_answers.h"
#include "platform/text_sink.h"

namespace hord {

// The version the report's banner shows.
inline constexpr char kSortReportVersion[] = "V1.3";

// The run on the command-line arguments after the program's name; the exit code: 0 after a
// sort, 1 when the sort failed for lack of memory or room, `kUsageExitCode` (99) after the
// usage text. A failing file operation raises `RunTimeError`, a refused data bank or value
// `Refusal`; nothing is rotated then.
int RunHordSort(Host& host, const std::vector<std::string>& arguments);

// The banner, the usage text and a few lines on the switches (--help).
void ShowSortHelp(TextSink& out);

}  // namespace hord
