#include "platform/system_host.h"

#include <unistd.h>

#include "platform/files/standard_streams.h"

namespace hord {
namespace {

void KeepStandardStreamsOpen() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) FillClosedDescriptor(fd);
}

// Under --cp437 everything takes CP437; else a file or pipe takes UTF-8, a terminal what its
// locale says.
StreamEncoding EncodingFor(bool terminal, const StartupSettings& settings) {
  if (settings.cp437()) return StreamEncoding::kCp437;
  return !terminal || settings.locale_utf8 ? StreamEncoding::kUtf8 : StreamEncoding::kAscii;
}

StdoutSink SinkFor(int fd, const char* stream_name, const StartupSettings& settings) {
  KeepStandardStreamsOpen();
  const bool terminal = ::isatty(fd) == 1;
  return StdoutSink(fd, terminal, EncodingFor(terminal, settings), stream_name);
}

}  // namespace

// Errors on standard error, so that a batch run whose report is thrown away still shows them.
SystemHost::SystemHost(const StartupSettings& settings)
    : files_(settings.new_file_mode),
      busy_(files_, clock_),
      out_(SinkFor(STDOUT_FILENO, "standard output", settings)),
      err_(SinkFor(STDERR_FILENO, "standard error", settings)),
      host_(clock_, out_, err_, busy_, settings) {
  busy_.SetWait(kBusyFileWaitMs,
                [this](const std::string& line) { host_.err().Write(line + "\r\n"); });
}

}  // namespace hord
