// HordSort: sorts the account data bank and purges deleted and idle accounts.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/change_log.h"
#include "platform/program_answers.h"
#include "platform/run_main.h"
#include "platform/system_host.h"
#include "sort/sort_run.h"

namespace {

const hord::ProgramAbout kAbout = {
    "HordSort", "Hoardhouse tools: sort and purge of the Hoardhouse door's account data bank",
    hord::ShowSortHelp};

int RunProgram(hord::Host& host, const std::vector<std::string>& arguments) {
  // Not `? "" : arguments[0]`: that would make a temporary string for the view to outlive.
  const std::string_view first = arguments.empty() ? std::string_view() : arguments[0];
  if (auto answered = hord::AnswerHelpOrVersion(host.out(), first, kAbout)) return *answered;
  return hord::RunHordSort(host, arguments);
}

}  // namespace

int main(int argc, char** argv) {
  hord::SystemHost system;
  hord::Host& host = system.host();
  // Until the start-up settings carry them: --log=FILE is read there.
  const char* log_path = std::getenv("HORD_LOG");
  const char* invoking_user = std::getenv("SUDO_USER");
  hord::SystemChangeLog change_log("HordSort", host, log_path ? log_path : "",
                                   invoking_user ? invoking_user : "");
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return hord::RunMain(host, [&] { return RunProgram(host, arguments); });
}
