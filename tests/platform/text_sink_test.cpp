#include "platform/text_sink.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace hord {
namespace {

// What the sink puts out for `text`, written as text or (`as_data`) as data.
std::string Through(bool to_terminal, bool utf8, std::string_view text, bool as_data = false) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  StdoutSink sink(fds[1], to_terminal, utf8);
  if (as_data) {
    sink.WriteData(text);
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

TEST(StdoutSinkTest, DataShowsEveryControlByteAsItsGlyph) {
  const std::string_view name = "A\aB\bC\rD\nE";
  for (bool to_terminal : {true, false}) {
    EXPECT_EQ(Through(to_terminal, true, name, true), "A\u2022B\u25D8C\u266AD\u25D9E");
    EXPECT_EQ(Through(to_terminal, false, name, true), "A?B?C?D?E");
  }
}

}  // namespace
}  // namespace hord
