#include "platform/run_main.h"

#include <exception>
#include <string>

#include "platform/out_of_memory.h"
#include "platform/output_closed.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

constexpr int kUnexpectedErrorExitCode = 1;

// The exit code says what happened even when standard error itself cannot be written.
void Report(Host& host, const std::function<void(TextSink&)>& write) {
  // An exception thrown while reporting is dropped, as it would otherwise replace the exit code.
  try {
    write(host.err());
  } catch (...) {
  }
}

void Report(Host& host, const std::string& text) {
  Report(host, [&](TextSink& err) { err.Write(text); });
}

}  // namespace

int RunMain(Host& host, const std::function<int()>& body) {
  try {
    return body();
  } catch (const OutputClosed&) {
    return kOutputClosedExitCode;  // nobody reads what would be said
  } catch (const RunTimeError& error) {
    Report(host, [&](TextSink& err) { WriteRunTimeErrorLine(err, error); });
    return error.code();
  } catch (const Refusal& refusal) {
    Report(host, [&](TextSink& err) {
      refusal.WriteTo(err);
      err.Write("\r\n");
    });
    return kRefusalExitCode;
  } catch (const OutOfMemory& out_of_memory) {
    Report(host, out_of_memory.what());
    return kOutOfMemoryExitCode;
  } catch (const std::exception& error) {
    Report(host,
           std::string("The program stopped on an unexpected error: ") + error.what() + "\r\n");
    return kUnexpectedErrorExitCode;
  } catch (...) {
    Report(host, "The program stopped on an unexpected error.\r\n");
    return kUnexpectedErrorExitCode;
  }
}

}  // namespace hord
