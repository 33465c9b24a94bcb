// HordList, the read-only listing of the account data bank.
//
//   HordList DATABANK               one aligned line per account
//   HordList --csv DATABANK         every field, RFC 4180 CSV      (--json: JSON Lines)
//   HordList --check DATABANK       integrity report, exit code 1 when anything is found
//   HordList --forecast DATABANK    what HordSort /DAYS and /ZERO would purge (--keep FILE:
//                                   as /KEEP:FILE)
//   HordList --diff OLD DATABANK    what changed, account by account (--json too)
// The listing goes to `out` (its `WriteUtf8`: on a UTF-8 stream the bytes as they are, so an
// export is exact; under --cp437 its CP437 bytes); errors, warnings
// and the usage after a wrong command line to the host's err sink. Today comes from the host's
// clock. The data bank is never opened for writing.
#pragma once

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/program_answers.h"
#include "platform/text_sink.h"

namespace hord {

// --check found damage; notes alone answer 0.
inline constexpr int kCheckDamageExitCode = 1;
inline constexpr int kDiffFoundExitCode = 1;
inline constexpr int kDiffTroubleExitCode = 2;

// The exit code: 0, 1 when --check found something or --diff a difference, 99 after a wrong
// command line. A file that cannot be read raises `RunTimeError`, a refused one `Refusal`;
// --diff says either and answers 2, as diff(1) does.
int RunHordList(Host& host, const std::vector<std::string>& arguments, TextSink& out);

}  // namespace hord
