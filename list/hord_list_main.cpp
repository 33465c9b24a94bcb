// HordList: lists, exports and checks the account data bank without ever writing to it.
#include <unistd.h>

#include <string>
#include <vector>

#include "list/list_run.h"
#include "list/utf8_sink.h"
#include "platform/run_main.h"
#include "platform/startup.h"
#include "platform/system_host.h"

int main(int argc, char** argv) {
  const hord::Startup startup(argc, argv);
  hord::SystemHost system(startup.settings());
  hord::Host& host = system.host();
  // The listing is UTF-8 already and an export's CR LF must reach the file as it is.
  hord::FdUtf8Sink out =
      hord::FdUtf8Sink::ForStream(STDOUT_FILENO, "standard output", startup.settings());
  return hord::RunMain(host, [&] { return hord::RunHordList(host, startup.arguments(), out); });
}
