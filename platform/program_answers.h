// The two questions every program answers before it looks at any file, so that trying one
// creates nothing:
//   --help, -h, -?, /?   its usage text and a few lines on its keys or switches
//   --version, -V        its name, the tools' version and the version its own screens or
//                        report show, and a one-line notice
// Both are answered on standard output with exit code 0.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text_sink.h"

namespace hord {

// The exit code after a usage text that a wrong command line brought.
inline constexpr int kUsageExitCode = 99;

bool AsksForHelp(std::string_view argument);
bool AsksForVersion(std::string_view argument);
// The program's name and the tools' version, with what the program's screens or report call
// their version, so that a report of a fault names both: "HordSM 2.2 (its screens say Ver 1.2)".
std::string VersionLine(std::string_view program, std::string_view shown_version = {});

struct ProgramAbout {
  std::string_view name;    // as the version line shows it: "HordSM"
  std::string_view notice;  // the line under the version
  std::function<void(TextSink&)> write_help;
  std::string shown_version = {};  // "its screens say Ver 1.2"; none for a newer program
};

// The line that names both questions, for the help texts to end on.
inline constexpr std::string_view kAnswersLine =
    "--help, -h, -?, /? show this text; --version, -V the version.";

// Answers a first argument that asks either question on `out` and gives the exit code 0;
// nothing for any other argument (an empty one when there is none). The version is the
// version line and the notice.
std::optional<int> AnswerHelpOrVersion(TextSink& out, std::string_view first_argument,
                                       const ProgramAbout& about);

}  // namespace hord
