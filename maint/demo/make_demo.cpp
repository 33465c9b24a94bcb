// Makes the demo folder that run-demo starts HordSM on: `make_demo FOLDER`.
#include <string>

#include "dos/dos_files.h"
#include "dos/line_output.h"
#include "maint/demo/demo_folder.h"
#include "platform/run_main.h"
#include "platform/system_host.h"

namespace {

int MakeDemo(hord::Host& host, int argc, char** argv) {
  if (argc != 2) {
    hord::WriteLine(host.out(), "Usage: make_demo FOLDER");
    return 2;
  }
  hord::DosFiles files(host);
  hord::MakeDemoFolder(host, files, argv[1]);
  hord::WriteLine(host.out(), std::string("Demo made in ") + argv[1] + ".");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  hord::SystemHost system;
  hord::Host& host = system.host();
  return hord::RunMain(host, [&] { return MakeDemo(host, argc, argv); });
}
