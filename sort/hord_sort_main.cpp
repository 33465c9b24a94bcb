// HordSort: sorts the account data bank and purges deleted and idle accounts.
#include <string>
#include <vector>

#include "platform/change_log.h"
#include "platform/program_answers.h"
#include "platform/run_main.h"
#include "platform/startup.h"
#include "platform/system_host.h"
#include "sort/sort_command.h"

namespace {

const hord::ProgramAbout kAbout = {
    "HordSort", "Hoardhouse tools: sort and purge of the Hoardhouse door's account data bank",
    hord::ShowSortHelp, std::string("its report says ") + hord::kSortReportVersion};

int RunProgram(hord::Host& host, const std::vector<std::string>& arguments) {
  // Not `? "" : arguments[0]`: that would make a temporary string for the view to outlive.
  const std::string_view first = arguments.empty() ? std::string_view() : arguments[0];
  if (auto answered = hord::AnswerHelpOrVersion(host.out(), first, kAbout)) return *answered;
  return hord::RunHordSort(host, arguments);
}

}  // namespace

int main(int argc, char** argv) {
  const hord::Startup startup(argc, argv);
  hord::SystemHost system(startup.settings());
  hord::Host& host = system.host();
  // The run waits for the bank as /WAIT says, and says so itself (see door_wait.h).
  system.busy_waits().SetWait(0, {});
  hord::SystemChangeLog change_log("HordSort", host);
  return hord::RunMain(host, [&] { return RunProgram(host, startup.arguments()); });
}
