#include "platform/text_sink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "platform/output_closed.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

enum class Call { kWrite, kGlyphs, kUtf8 };

std::string Through(bool to_terminal, StreamEncoding encoding, std::string_view text,
                    Call call = Call::kWrite) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  StdoutSink sink(fds[1], to_terminal, encoding);
  switch (call) {
    case Call::kWrite:
      sink.Write(text);
      break;
    case Call::kGlyphs:
      sink.WriteGlyphs(text);
      break;
    case Call::kUtf8:
      sink.WriteUtf8(text);
      break;
  }
  ::close(fds[1]);
  std::string out;
  char buffer[256];
  for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, got);
  ::close(fds[0]);
  return out;
}

constexpr StreamEncoding kUtf8 = StreamEncoding::kUtf8;
constexpr StreamEncoding kAscii = StreamEncoding::kAscii;
constexpr StreamEncoding kCp437 = StreamEncoding::kCp437;

TEST(StdoutSinkTest, PlainTextForFilesAndPipes) {
  EXPECT_EQ(Through(false, kUtf8, "Re-Building\r\n\a\x1B[2J\xB3"), "Re-Building\n\u2190[2J\u2502");
}

TEST(StdoutSinkTest, TerminalsGetTheBellAndLineEnds) {
  EXPECT_EQ(Through(true, kUtf8, "x\r\n\a"), "x\r\n\a");
  EXPECT_EQ(Through(true, kAscii, "\xDA\xC4\x81"), "+-u");
}

TEST(StdoutSinkTest, RecordTextShowsEveryByteAsItsGlyph) {
  // A name holding a line feed, a carriage return, a bell and a backspace stays on its line.
  EXPECT_EQ(Through(true, kUtf8, "A\n\r\a\b\x81", Call::kGlyphs),
            "A\u25D9\u266A\u2022\u25D8\u00FC");
  EXPECT_EQ(Through(false, kAscii, "A\n\x81", Call::kGlyphs), "A?u");
}

// Under --cp437 every character leaves as its own byte, to a terminal and to a file alike; a
// control code, which such a terminal would act on, leaves as its stand-in.
TEST(StdoutSinkTest, Cp437SendsTheBytesThemselvesAndNoUtf8) {
  EXPECT_EQ(Through(true, kCp437, "\xDA\xC4\xBF \x90\xA5\xB0\r\n\a"),
            "\xDA\xC4\xBF \x90\xA5\xB0\r\n\a");
  EXPECT_EQ(Through(false, kCp437, "\x9B\x80\r\n"), "\x9B\x80\n");
  EXPECT_EQ(
      Through(true, kCp437, std::string_view("A\x1B\n\x07\x7F\x00\xFF\x9B", 8), Call::kGlyphs),
      "A????  \x9B");
}

// HordList's UTF-8 text: as it is where UTF-8 goes, line ends untouched everywhere; elsewhere
// each character as its CP437 byte or stand-in, '?' for what CP437 lacks.
TEST(StdoutSinkTest, Utf8TextKeepsItsLineEndsAndIsConvertedWhereNeeded) {
  const std::string text = "JOS\u00C9 \u263A,\u20AC\r\n\u2591\n";
  EXPECT_EQ(Through(true, kUtf8, text, Call::kUtf8), text);
  EXPECT_EQ(Through(false, kUtf8, text, Call::kUtf8), text);
  EXPECT_EQ(Through(true, kCp437, text, Call::kUtf8), "JOS\x90 ?,?\r\n\xB0\n");
  EXPECT_EQ(Through(true, kAscii, text, Call::kUtf8), "JOSE ?,?\r\n#\n");
}

// A pipe whose reader is gone is told apart from a failed write: it is seen before a write,
// and a write to it raises `OutputClosed`, not run-time error 101.
TEST(StdoutSinkTest, APipeWithoutItsReaderIsSeenAndStopsTheWrite) {
  // As the programs' start-up has it, so that the write fails rather than ending the test.
  struct IgnoredSigpipe {
    void (*kept)(int) = std::signal(SIGPIPE, SIG_IGN);
    ~IgnoredSigpipe() { std::signal(SIGPIPE, kept); }
  } ignored;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  StdoutSink sink(fds[1], false, kUtf8);
  EXPECT_FALSE(sink.ReaderGone());
  sink.Write("read\r\n");
  EXPECT_FALSE(sink.ReaderGone());  // a full buffer, or data waiting, is no closed reader
  ::close(fds[0]);
  EXPECT_TRUE(sink.ReaderGone());
  EXPECT_THROW(sink.Write("lost\r\n"), OutputClosed);
  ::close(fds[1]);

  // A descriptor that cannot be written is still a failed write.
  StdoutSink closed(fds[1], false, kUtf8);
  EXPECT_FALSE(closed.ReaderGone());
  EXPECT_THROW(closed.Write("x"), RunTimeError);
}

}  // namespace
}  // namespace hord
