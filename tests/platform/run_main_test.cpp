/*
 * Runs small bodies that return or throw through RunMain and compares the exit code and the
 * captured text with a table of expected results. RunBody builds a fresh host and sinks for each
 * row, so no text carries over from one row to the next. Nothing here catches, so an exception
 * that got out of RunMain would fail the test.
 */
#include "platform/run_main.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/files/real_file_system.h"
#include "platform/out_of_memory.h"
#include "platform/output_closed.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"
#include "tests/support/test_host.h"

namespace hord {
namespace {

struct Outcome {
  int exit_code;
  std::string out;
  std::string err;
};

Outcome RunBody(const std::function<int()>& body) {
  FakeClock clock;
  testing::CapturingSink out, err;
  RealFileSystem files;
  Host host(clock, out, err, files);
  int code = RunMain(host, body);
  return {code, out.text, err.text};
}

TEST(RunMainTest, EachErrorHasItsLineOnErrAndItsExitCode) {
  struct Case {
    const char* name;
    // Bodies that only throw spell out "-> int": without it the lambda would return void and not
    // convert to this type.
    std::function<int()> body;
    int exit_code;
    // Compared whole, line end included; empty means that nothing may be written.
    std::string err;
  };
  const Case cases[] = {
      {"normal end", [] { return 7; }, 7, ""},
      {"run-time error", []() -> int { throw RunTimeError(kFileNotFound, "open", "HORD.DAT"); }, 2,
       "Runtime error 2 at open of HORD.DAT (file not found).\r\n"},
      {"refusal", []() -> int { throw Refusal("Rename it; nothing was changed."); }, 1,
       "Rename it; nothing was changed.\r\n"},
      // Names with control bytes in them are written as glyphs (the capture shows which).
      {"run-time error naming a file with CR, LF, BEL and BS",
       []() -> int { throw RunTimeError(kPathNotFound, "open", "A\rB\nC\aD\bE"); }, 3,
       "Runtime error 3 at open of A\u266AB\u25D9C\u2022D\u25D8E (path not found).\r\n"},
      {"refusal naming files",
       []() -> int {
         // The names are list items of their own: the BEL in "X\a" comes out as U+2022, while the
         // line's closing CR LF stays as control bytes.
         throw Refusal({"Refused: ", "X\a", " and ", "Y\b", "."});
       },
       1, "Refused: X\u2022 and Y\u25D8.\r\n"},
      // Nobody reads the output any more: no word, the status a shell gives for SIGPIPE.
      {"output closed", []() -> int { throw OutputClosed(); }, 141, ""},
      {"out of memory", []() -> int { throw OutOfMemory("\r\ndos_getmem: no.\r\n"); }, 99,
       "\r\ndos_getmem: no.\r\n"},
      {"anything else", []() -> int { throw std::logic_error("a broken promise"); }, 1,
       "The program stopped on an unexpected error: a broken promise\r\n"},
      {"not even an exception", []() -> int { throw 42; }, 1,
       "The program stopped on an unexpected error.\r\n"},
  };
  for (const Case& c : cases) {
    Outcome outcome = RunBody(c.body);
    // EXPECT rather than ASSERT, so a failing row does not hide the rows after it.
    EXPECT_EQ(outcome.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(outcome.err, c.err) << c.name;
    EXPECT_EQ(outcome.out, "") << c.name;
  }
}

}  // namespace
}  // namespace hord
