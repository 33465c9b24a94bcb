#include "platform/system_host.h"

#include <unistd.h>

#include "platform/posix_io.h"

namespace hord {
namespace {

void KeepStandardStreamsOpen() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) FillClosedDescriptor(fd);
}

// A file or pipe takes UTF-8; a terminal takes what its locale says.
StdoutSink SinkFor(int fd, const char* stream_name, const StartupSettings& settings) {
  KeepStandardStreamsOpen();
  const bool terminal = ::isatty(fd) == 1;
  return StdoutSink(fd, terminal, !terminal || settings.locale_utf8, stream_name);
}

}  // namespace

// Errors on standard error, so that a batch run whose report is thrown away still shows them.
SystemHost::SystemHost(const StartupSettings& settings)
    : out_(SinkFor(STDOUT_FILENO, "standard output", settings)),
      err_(SinkFor(STDERR_FILENO, "standard error", settings)),
      host_(clock_, out_, err_, settings) {}

}  // namespace hord
