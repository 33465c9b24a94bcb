#include "platform/text_sink.h"

#include <unistd.h>

#include <string>

#include "platform/cp437.h"
#include "platform/files/standard_streams.h"
#include "platform/runtime_error.h"

namespace hord {

void WriteNamed(TextSink& out, std::string_view before, std::string_view name,
                std::string_view after) {
  out.Write(before);
  out.WriteGlyphs(name);
  out.Write(after);
}

StdoutSink::StdoutSink(int fd, bool to_terminal, bool utf8, const char* stream_name)
    : fd_(fd), to_terminal_(to_terminal), utf8_(utf8), stream_name_(stream_name) {}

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
        AppendGlyph(out, byte);
    }
  }
  Put(out);
}

void StdoutSink::WriteGlyphs(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) AppendGlyph(out, static_cast<unsigned char>(c));
  Put(out);
}

void StdoutSink::AppendGlyph(std::string& out, unsigned char byte) const {
  if (utf8_) {
    AppendUtf8(out, Cp437Glyph(byte));
  } else {
    out += Cp437Ascii(byte);
  }
}

void StdoutSink::Put(const std::string& out) {
  FileResult put = WriteAll(fd_, out.data(), out.size());
  if (!put.complete(out.size())) {
    RaiseRunTimeError(kDiskWriteError, "write", stream_name_);
  }
}

}  // namespace hord
