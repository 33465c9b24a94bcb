// A host for tests, benchmarks and fuzz targets: a fake clock (pauses cost nothing and are
// measured) and sinks that keep what the programs write.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/change_log.h"
#include "platform/clock.h"
#include "platform/files/real_file_system.h"
#include "platform/host.h"
#include "platform/text_sink.h"

namespace hord::testing {

// Bytes as a glyph write shows them, in the captured text: control bytes (0 to 31, 127) as their
// glyphs in UTF-8 (BEL as "•", BS as "◘"), every other byte as itself.
std::string ShownAsGlyphs(std::string_view bytes);

class CapturingSink : public TextSink {
 public:
  void Write(std::string_view cp437) override { text += cp437; }
  // Glyph writes are kept as ShownAsGlyphs gives them, so a test sees which bytes were data.
  void WriteGlyphs(std::string_view bytes) override { text += ShownAsGlyphs(bytes); }
  // The text split at CR LF; a last line without its end is kept too.
  std::vector<std::string> Lines() const;
  std::string text;
};

// The system log's lines, kept instead of sent.
class CapturingSystemLog : public SystemLog {
 public:
  void Send(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

// Out and err both land in `lines`, in the order they were written, as on a terminal. Files are
// this host's.
struct TestHost {
  explicit TestHost(LocalTime start = LocalTime{1991, 1, 7, 12, 0, 0, 0}) : clock(start) {}
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  FakeClock clock;
  CapturingSink lines;
  RealFileSystem files;
  Host host{clock, lines, lines, files};
};

}  // namespace hord::testing
