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

SystemHost::SystemHost() : err_(SinkFor(STDERR_FILENO)), host_(clock_, out_, err_) {}

}  // namespace hord
