// Makes the demo folder that run-demo starts HordSM on: `make_demo FOLDER`.
#include <string>
#include <vector>

#include "dos/dos_files.h"
#include "dos/line_output.h"
#include "maint/demo/demo_folder.h"
#include "platform/run_main.h"
#include "platform/startup.h"
#include "platform/system_host.h"

namespace {

int MakeDemo(hord::Host& host, const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) {
    hord::WriteLine(host.out(), "Usage: make_demo FOLDER");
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
