// HordEdit: changes to many accounts at once, merged into the live data bank beside the door.
#include <string>
#include <vector>

#include "edit/edit_run.h"
#include "platform/change_log.h"
#include "platform/program_answers.h"
#include "platform/run_main.h"
#include "platform/startup.h"
#include "platform/system_host.h"

namespace {

const hord::ProgramAbout kAbout = {
    "HordEdit", "Hoardhouse tools: bulk edits of the Hoardhouse door's account data bank",
    hord::ShowEditHelp};

int RunProgram(hord::Host& host, const std::vector<std::string>& arguments) {
  // Only the first argument is looked at for help or version; with no arguments the view is empty
  // and RunHordEdit judges the command line.
  const std::string_view first = arguments.empty() ? std::string_view() : arguments[0];
  if (auto answered = hord::AnswerHelpOrVersion(host.out(), first, kAbout)) return *answered;
  return hord::RunHordEdit(host, arguments);
}

}  // namespace

// The order of these locals matters: the host is built from the startup settings and the change
// log from the host, and they are destroyed in reverse, after RunMain has returned.
int main(int argc, char** argv) {
  const hord::Startup startup(argc, argv);
  hord::SystemHost system(startup.settings());
  hord::Host& host = system.host();
  hord::SystemChangeLog change_log("HordEdit", host);
  return hord::RunMain(host, [&] { return RunProgram(host, startup.arguments()); });
}
