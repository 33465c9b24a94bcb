#include "platform/system_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cp437.h"

namespace hord {
namespace {

// A standard stream the caller closed would be taken by the first file opened, and the lines
// meant for it written into that file: each closed one is put on /dev/null first.
void KeepStandardStreamsOpen() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

// A file or pipe takes UTF-8; a terminal takes what its locale says.
StdoutSink SinkFor(int fd, const char* stream_name) {
  KeepStandardStreamsOpen();
  const bool terminal = ::isatty(fd) == 1;
  return StdoutSink(fd, terminal, !terminal || LocaleIsUtf8(), stream_name);
}

}  // namespace

// Errors on standard error, so that a batch run whose report is thrown away still shows them.
SystemHost::SystemHost()
    : out_(SinkFor(STDOUT_FILENO, "standard output")),
      err_(SinkFor(STDERR_FILENO, "standard error")),
      host_(clock_, out_, err_) {}

}  // namespace hord
