// Where line output goes: a sink of CP437 text. The host's sinks are standard output (and
// standard error) when no full screen is up; the full-screen console stands in for them while it
// runs, so that lines written then (DOS error lines, conversion messages) land on the screen,
// scrolling as they did.
//
// On standard output every byte is shown as its CP437 glyph in UTF-8 (ASCII where the locale is
// not UTF-8). In text, CR LF ends a line and a bell rings, only on a terminal; a file or pipe gets
// plain text with LF line ends. Data (names) shows control bytes as glyphs too, so no byte of a
// record or a file name reaches the terminal raw.
#pragma once

#include <string_view>

namespace hord {

class TextSink {
 public:
  virtual ~TextSink() = default;
  // Text: control characters act (CR LF ends a line, BEL rings).
  virtual void Write(std::string_view cp437) = 0;
  // Data (a name a user typed or a file holds): every byte is shown as its glyph, control bytes
  // included, so that nothing in a name can move the cursor, ring or end a line.
  virtual void WriteData(std::string_view bytes) = 0;
};

// Text that names something: `before`, the name as data, `after`.
void WriteNamed(TextSink& out, std::string_view before, std::string_view name,
                std::string_view after);

// A sink on a file descriptor (standard output or standard error): `to_terminal` and `utf8` as
// the host says (see SystemHost).
class StdoutSink : public TextSink {
 public:
  StdoutSink(int fd, bool to_terminal, bool utf8);
  void Write(std::string_view cp437) override;
  void WriteData(std::string_view bytes) override;

 private:
  void Put(const std::string& out);

  int fd_;
  bool to_terminal_;
  bool utf8_;
};

}  // namespace hord
