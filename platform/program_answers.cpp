/*
 * Recognises the help and version arguments by exact match and writes the answer to the given
 * sink.
 */
#include "platform/program_answers.h"

#include <string>

#include "platform/version.h"

namespace hord {

bool AsksForHelp(std::string_view argument) {
  return argument == "--help" || argument == "-h" || argument == "-?" || argument == "/?";
}

bool AsksForVersion(std::string_view argument) {
  return argument == "--version" || argument == "-V";
}

std::string VersionLine(std::string_view program, std::string_view shown_version) {
  std::string line = std::string(program) + " " + kToolsVersion;
  if (!shown_version.empty()) line += " (" + std::string(shown_version) + ")";
  return line;
}

// An exit code means the question was answered and the program should end with it; nullopt means
// it should go on. Help takes its text from the program's own callback, which must be set.
std::optional<int> AnswerHelpOrVersion(TextSink& out, std::string_view first_argument,
                                       const ProgramAbout& about) {
  if (AsksForHelp(first_argument)) {
    about.write_help(out);
    return 0;
  }
  if (AsksForVersion(first_argument)) {
    out.Write(VersionLine(about.name, about.shown_version) + "\r\n" + std::string(about.notice) +
              "\r\n");
    return 0;
  }
  return std::nullopt;
}

}  // namespace hord
