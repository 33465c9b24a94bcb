// Where line output goes: a sink of text. The host's sinks are standard output (and standard
// error) when no full screen is up; the full-screen console stands in for them while it runs,
// so that lines written then (DOS error lines, conversion messages) land on the screen,
// scrolling as they did.
//
// Most text is CP437, the programs' own or a record's. On standard output it leaves in the
// start-up settings' character set: each byte as its CP437 glyph in UTF-8 (ASCII stand-ins on a
// terminal whose locale is not UTF-8), or under --cp437 as the byte itself, so no byte of a
// record or a file name reaches the terminal raw. CR LF ends a line; a bell rings only on a
// terminal; a file or pipe gets plain text with LF line ends. HordList's listing and exports are
// UTF-8 already and go through `WriteUtf8`.
#pragma once

#include <string>
#include <string_view>

namespace hord {

class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void Write(std::string_view cp437) = 0;
  // Data bytes (a name or a date out of a record, a file name) shown one glyph per byte: CR,
  // LF, BEL, BS and the other control codes are drawn, never acted on, so data can neither end
  // a line, ring nor back up. Write the program's own texts with `Write` and anything read from
  // a file with this. A sink that acts on no control code keeps the default.
  virtual void WriteGlyphs(std::string_view cp437) { Write(cp437); }
  // Text in UTF-8 whose line ends are to pass as they are (CR LF stays CR LF, as CSV wants it)
  // and in which nothing else acts. A sink of CP437 text takes the CP437 form of it.
  virtual void WriteUtf8(std::string_view utf8);
  // True when whatever reads the sink is gone, so that the next write would fail: a pipe whose
  // reader closed. A sink that cannot tell says false.
  virtual bool ReaderGone() const { return false; }
};

// Text that names something: `before`, the name as glyphs, `after`.
void WriteNamed(TextSink& out, std::string_view before, std::string_view name,
                std::string_view after);

// What leaves a stream sink for its terminal, file or pipe.
enum class StreamEncoding : uint8_t {
  kUtf8,   // glyphs in UTF-8
  kAscii,  // ASCII stand-ins: a terminal whose locale is not UTF-8
  kCp437,  // the CP437 bytes themselves, control codes as stand-ins: --cp437
};

// A sink on a file descriptor (standard output or standard error): `to_terminal` and
// `encoding` as the host says (see SystemHost). A write to a pipe whose reader went away raises
// `OutputClosed` (platform/output_closed.h); any other failed write is run-time error 101 on
// `stream_name`.
class StdoutSink : public TextSink {
 public:
  StdoutSink(int fd, bool to_terminal, StreamEncoding encoding,
             const char* stream_name = "standard output");
  void Write(std::string_view cp437) override;
  void WriteGlyphs(std::string_view cp437) override;
  void WriteUtf8(std::string_view utf8) override;
  bool ReaderGone() const override;

 private:
  void AppendGlyph(std::string& out, unsigned char byte) const;
  void Put(std::string_view out);

  int fd_;
  bool to_terminal_;
  StreamEncoding encoding_;
  const char* stream_name_;
};

}  // namespace hord
