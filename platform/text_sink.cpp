#include "platform/text_sink.h"

#include <unistd.h>

#include <string>

#include "platform/cp437.h"
#include "platform/posix_io.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

void AppendGlyph(std::string& out, unsigned char byte, bool utf8) {
  if (utf8) {
    AppendUtf8(out, Cp437Glyph(byte));
  } else {
    out += Cp437Ascii(byte);
  }
}

}  // namespace

void WriteNamed(TextSink& out, std::string_view before, std::string_view name,
                std::string_view after) {
  out.Write(before);
  out.WriteData(name);
  out.Write(after);
}

StdoutSink::StdoutSink(int fd, bool to_terminal, bool utf8)
    : fd_(fd), to_terminal_(to_terminal), utf8_(utf8) {}

void StdoutSink::Write(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    unsigned char byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '\n':
        out += to_terminal_ ? "\r\n" : "\n";
        break;
      case '\r':
        break;  // the line feed that follows it carries the line end
      case 7:
        if (to_terminal_) out += '\a';
        break;
      case 8:
        if (to_terminal_) out += '\b';
        break;
      default:
        AppendGlyph(out, byte, utf8_);
    }
  }
  Put(out);
}

void StdoutSink::WriteData(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendGlyph(out, static_cast<unsigned char>(c), utf8_);
  Put(out);
}

// A closed pipe (EPIPE, SIGPIPE being ignored) fails here like a full disk.
void StdoutSink::Put(const std::string& out) {
  IoResult put = WriteAll(fd_, out.data(), out.size());
  if (!put.complete(out.size())) {
    RaiseRunTimeError(kDiskWriteError, "write", "standard output");
  }
}

}  // namespace hord
