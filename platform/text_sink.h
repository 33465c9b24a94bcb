// Where text written "at the cursor" goes when no full screen is up: standard output.
//
// The full-screen console puts its screen buffer in place while it runs, so that lines written
// then (DOS error lines, conversion messages) land on the screen, scrolling as they did.
// On standard output every byte is shown as its CP437 glyph in UTF-8 (ASCII where the locale is
// not UTF-8), so no byte of a record or a file name reaches the terminal raw. CR LF ends a line;
// a bell rings only on a terminal; a file or pipe gets plain text with LF line ends.
#pragma once

#include <string_view>

namespace hord {

class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void Write(std::string_view cp437) = 0;
  // Record text (a name, a date) shown byte by byte as glyphs, so that none of its bytes ends
  // a line, rings or backs up. A sink that acts on no control code leaves it to `Write`.
  virtual void WriteGlyphs(std::string_view cp437) { Write(cp437); }
};

// Writes CP437 text at the cursor of whatever sink is in place.
void WriteAtCursor(std::string_view cp437);
// The same for record text, every byte as its glyph.
void WriteGlyphsAtCursor(std::string_view cp437);

// The sink in use, standard output when none was put in place.
TextSink& CurrentTextSink();

// Puts `sink` in place of standard output for the lifetime of this object.
class ScopedTextSink {
 public:
  explicit ScopedTextSink(TextSink& sink);
  ~ScopedTextSink();
  ScopedTextSink(const ScopedTextSink&) = delete;
  ScopedTextSink& operator=(const ScopedTextSink&) = delete;

 private:
  TextSink* previous_;
};

// The standard-output sink, exposed for tests: `to_terminal` and `utf8` as the host would say.
class StdoutSink : public TextSink {
 public:
  StdoutSink(int fd, bool to_terminal, bool utf8);
  void Write(std::string_view cp437) override;
  void WriteGlyphs(std::string_view cp437) override;

 private:
  void AppendGlyph(std::string& out, unsigned char byte) const;
  void Put(const std::string& out);

  int fd_;
  bool to_terminal_;
  bool utf8_;
};

}  // namespace hord
