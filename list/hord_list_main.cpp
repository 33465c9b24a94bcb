// HordList: lists, exports and checks the account data bank without ever writing to it.
#include <unistd.h>

#include <string>
#include <vector>

#include "list/list_run.h"
#include "list/utf8_sink.h"
#include "platform/run_main.h"
#include "platform/system_host.h"

int main(int argc, char** argv) {
  hord::SystemHost system;
  hord::Host& host = system.host();
  // The listing is UTF-8 already and an export's CR LF must reach the file as it is.
  hord::FdUtf8Sink out = hord::FdUtf8Sink::ForStream(STDOUT_FILENO, "standard output");
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return hord::RunMain(host, [&] { return hord::RunHordList(host, arguments, out); });
}
