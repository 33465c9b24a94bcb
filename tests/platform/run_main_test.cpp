#include "platform/run_main.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/out_of_memory.h"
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
  Host host(clock, out, err);
  int code = RunMain(host, body);
  return {code, out.text, err.text};
}

TEST(RunMainTest, EachErrorHasItsLineOnErrAndItsExitCode) {
  struct Case {
    const char* name;
    std::function<int()> body;
    int exit_code;
    std::string err;
  };
  const Case cases[] = {
      {"normal end", [] { return 7; }, 7, ""},
      {"run-time error", []() -> int { throw RunTimeError(kFileNotFound, "open", "HORD.DAT"); }, 2,
       "Runtime error 2 at open of HORD.DAT (file not found).\r\n"},
      {"refusal", []() -> int { throw Refusal("Rename it; nothing was changed."); }, 1,
       "Rename it; nothing was changed.\r\n"},
      {"out of memory", []() -> int { throw OutOfMemory("\r\ndos_getmem: no.\r\n"); }, 99,
       "\r\ndos_getmem: no.\r\n"},
      {"anything else", []() -> int { throw std::logic_error("a broken promise"); }, 1,
       "The program stopped on an unexpected error: a broken promise\r\n"},
      {"not even an exception", []() -> int { throw 42; }, 1,
       "The program stopped on an unexpected error.\r\n"},
  };
  for (const Case& c : cases) {
    Outcome outcome = RunBody(c.body);
    EXPECT_EQ(outcome.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(outcome.err, c.err) << c.name;
    EXPECT_EQ(outcome.out, "") << c.name;
  }
}

}  // namespace
}  // namespace hord
