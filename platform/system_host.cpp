#include "platform/system_host.h"

#include <unistd.h>

#include "platform/cp437.h"

namespace hord {
namespace {

// A file or pipe takes UTF-8; a terminal takes what its locale says.
StdoutSink SinkFor(int fd) {
  const bool terminal = ::isatty(fd) == 1;
  return StdoutSink(fd, terminal, !terminal || LocaleIsUtf8());
}

}  // namespace

SystemHost::SystemHost(Errors errors)
    : out_(SinkFor(STDOUT_FILENO)),
      err_(SinkFor(errors == Errors::kOnStandardError ? STDERR_FILENO : STDOUT_FILENO)),
      host_(clock_, out_, err_) {}

}  // namespace hord
