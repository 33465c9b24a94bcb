// Makes the demo folder that run-demo starts HordSM on: `make_demo FOLDER`.
#include <cstdio>

#include "dos/line_output.h"
#include "maint/demo/demo_folder.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"
#include "platform/system_host.h"

int main(int argc, char** argv) {
  using namespace hord;
  if (argc != 2) {
    WriteLine("Usage: make_demo FOLDER");
    return 2;
  }
  SystemHost system;
  DosFiles files(system.host());
  try {
    MakeDemoFolder(files, argv[1]);
    WriteLine(std::string("Demo made in ") + argv[1] + ".");
    return 0;
  } catch (const RunTimeError& error) {
    return ReportRunTimeError(error);
  } catch (const Refusal& refusal) {
    WriteLine(refusal.what());
    return kRefusalExitCode;
  }
}
