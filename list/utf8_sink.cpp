/*
 * Writes UTF-8 text to a file descriptor, first folding it to ASCII by way of CP437 when the sink
 * was made for that.
 */
#include "list/utf8_sink.h"

#include <unistd.h>

#include "platform/cp437.h"
#include "platform/posix_io.h"
#include "platform/runtime_error.h"

namespace hord {

FdUtf8Sink::FdUtf8Sink(int fd, std::string name, bool ascii_only)
    : fd_(fd), name_(std::move(name)), ascii_only_(ascii_only) {}

FdUtf8Sink FdUtf8Sink::ForStream(int fd, std::string name, const StartupSettings& settings) {
  return FdUtf8Sink(fd, std::move(name), ::isatty(fd) == 1 && !settings.locale_utf8);
}

void FdUtf8Sink::Write(std::string_view utf8) {
  // Declared outside the branch because `utf8` may view it until the write is done.
  std::string folded;
  if (ascii_only_) {
    for (char c : Utf8ToCp437(utf8)) {
      unsigned char byte = static_cast<unsigned char>(c);
      folded += byte == '\r' || byte == '\n' ? c : Cp437Ascii(byte);
    }
    utf8 = folded;
  }
  // A write that ends short counts as failed too.
  if (!WriteAll(fd_, utf8.data(), utf8.size()).complete(utf8.size())) {
    RaiseRunTimeError(kDiskWriteError, "write", name_);
  }
}

}  // namespace hord
