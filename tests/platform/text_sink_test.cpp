#include "platform/text_sink.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace hord {
namespace {

std::string Through(bool to_terminal, bool utf8, std::string_view text, bool glyphs = false) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  StdoutSink sink(fds[1], to_terminal, utf8);
  if (glyphs) {
    sink.WriteGlyphs(text);
  } else {
    sink.Write(text);
  }
  ::close(fds[1]);
  std::string out;
  char buffer[256];
  for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, got);
  ::close(fds[0]);
  return out;
}

TEST(StdoutSinkTest, PlainTextForFilesAndPipes) {
  EXPECT_EQ(Through(false, true, "Re-Building\r\n\a\x1B[2J\xB3"), "Re-Building\n\u2190[2J\u2502");
}

TEST(StdoutSinkTest, TerminalsGetTheBellAndLineEnds) {
  EXPECT_EQ(Through(true, true, "x\r\n\a"), "x\r\n\a");
  EXPECT_EQ(Through(true, false, "\xDA\xC4\x81"), "+-u");
}

TEST(StdoutSinkTest, RecordTextShowsEveryByteAsItsGlyph) {
  // A name holding a line feed, a carriage return, a bell and a backspace stays on its line.
  EXPECT_EQ(Through(true, true, "A\n\r\a\b\x81", true), "A\u25D9\u266A\u2022\u25D8\u00FC");
  EXPECT_EQ(Through(false, false, "A\n\x81", true), "A?u");
}

}  // namespace
}  // namespace hord
