// Makes the demo folder that run-demo starts HordSM on: `make_demo FOLDER`.
#include <string>
#include <vector>

#include "dos/dos_files.h"
#include "dos/line_output.h"
#include "maint/demo/demo_folder.h"
#include "platform/program_answers.h"
#include "platform/run_main.h"
#include "platform/startup.h"
#include "platform/system_host.h"

namespace {

constexpr const char* kUsage = "Usage: make_demo FOLDER";

int MakeDemo(hord::Host& host, const std::vector<std::string>& arguments) {
  if (!arguments.empty() && hord::AsksForHelp(arguments[0])) {
    hord::WriteLine(host.out(), kUsage);
    return 0;
  }
  // An option is never taken for the folder's name: "--help" would make a folder of that name.
  if (arguments.size() != 1 || arguments[0].starts_with('-')) {
    hord::WriteLine(host.err(), kUsage);
    return 2;
  }
  hord::DosFiles files(host);
  hord::MakeDemoFolder(host, files, arguments[0]);
  hord::WriteLine(host.out(), "Demo made in " + arguments[0] + ".");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const hord::Startup startup(argc, argv);
  hord::SystemHost system(startup.settings());
  hord::Host& host = system.host();
  return hord::RunMain(host, [&] { return MakeDemo(host, startup.arguments()); });
}
