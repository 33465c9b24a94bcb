// HordList: lists, exports and checks the account data bank without ever writing to it.
#include <string>
#include <vector>

#include "list/list_run.h"
#include "platform/run_main.h"
#include "platform/startup.h"
#include "platform/system_host.h"

int main(int argc, char** argv) {
  const hord::Startup startup(argc, argv);
  hord::SystemHost system(startup.settings());
  hord::Host& host = system.host();
  return hord::RunMain(host,
                       [&] { return hord::RunHordList(host, startup.arguments(), host.out()); });
}
