/*
 * Turns CP437 or UTF-8 text into the bytes one descriptor is to get. `Write`, `WriteGlyphs` and
 * `WriteUtf8` hand the result of each call to `Put` at once, where failed writes become
 * exceptions, so no text waits in the sink between calls. `AppendGlyph` makes the choice of
 * character set for single bytes.
 */
#include "platform/text_sink.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/cp437.h"
#include "platform/files/standard_streams.h"
#include "platform/output_closed.h"
#include "platform/runtime_error.h"

namespace hord {

void TextSink::WriteUtf8(std::string_view utf8) { Write(Utf8ToCp437(utf8)); }

void WriteNamed(TextSink& out, std::string_view before, std::string_view name,
                std::string_view after) {
  out.Write(before);
  out.WriteGlyphs(name);
  out.Write(after);
}

StdoutSink::StdoutSink(int fd, bool to_terminal, StreamEncoding encoding, const char* stream_name)
    : fd_(fd), to_terminal_(to_terminal), encoding_(encoding), stream_name_(stream_name) {}

void StdoutSink::Write(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    unsigned char byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '\n':
        out += to_terminal_ ? "\r\n" : "\n";
        break;
      // "AB\r\n" reaches a file as "AB\n"; a CR with no line feed after it leaves nothing.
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

void StdoutSink::WriteUtf8(std::string_view utf8) {
  // UTF-8 goes out as it came, with no control code filtered, so the caller answers for its
  // content.
  if (encoding_ == StreamEncoding::kUtf8) {
    Put(utf8);
    return;
  }
  std::string out;
  for (char c : Utf8ToCp437(utf8)) {
    // Line ends go round `AppendGlyph`, which would draw them as characters and run the lines
    // together.
    if (c == '\r' || c == '\n') {
      out += c;
    } else {
      AppendGlyph(out, static_cast<unsigned char>(c));
    }
  }
  Put(out);
}

void StdoutSink::AppendGlyph(std::string& out, unsigned char byte) const {
  switch (encoding_) {
    case StreamEncoding::kUtf8:
      AppendUtf8(out, Cp437Glyph(byte));
      break;
    case StreamEncoding::kAscii:
      out += Cp437Ascii(byte);
      break;
    case StreamEncoding::kCp437:
      out += Cp437Printable(byte);
      break;
  }
}

bool StdoutSink::ReaderGone() const { return WriterSeesNoReader(fd_); }

void StdoutSink::Put(std::string_view out) {
  FileResult put = WriteAll(fd_, out.data(), out.size());
  // Tested before the general check, which would report a reader that left as a disk write error.
  // EPIPE comes back only where SIGPIPE does not end the process first.
  if (put.error == EPIPE) throw OutputClosed();
  if (!put.complete(out.size())) {
    RaiseRunTimeError(kDiskWriteError, "write", stream_name_);
  }
}

}  // namespace hord
