// HordList: lists, exports and checks the account data bank without ever writing to it.
#include <unistd.h>

#include <string>
#include <vector>

#include "list/list_run.h"
#include "list/utf8_sink.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"
#include "platform/system_host.h"

int main(int argc, char** argv) {
  hord::SystemHost system;
  // Its own sinks: the listing is UTF-8 already, and errors always go to standard error.
  hord::FdUtf8Sink out = hord::FdUtf8Sink::ForStream(STDOUT_FILENO, "standard output");
  hord::FdUtf8Sink err = hord::FdUtf8Sink::ForStream(STDERR_FILENO, "standard error");
  try {
    return hord::RunHordList(std::vector<std::string>(argv + 1, argv + argc), system.host(), out,
                             err);
  } catch (const hord::RunTimeError& error) {
    err.Write(hord::RunTimeErrorLine(error) + "\n");
    return error.code();
  } catch (const hord::Refusal& refusal) {
    err.Write(std::string(refusal.what()) + "\n");
    return hord::kRefusalExitCode;
  }
}
