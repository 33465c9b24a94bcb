#include "platform/run_main.h"

#include <csignal>
#include <exception>
#include <string>

#include "platform/out_of_memory.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

constexpr int kUnexpectedErrorExitCode = 1;

int RunAndReport(Host& host, const std::function<int()>& body) {
  try {
    return body();
  } catch (const RunTimeError& error) {
    WriteRunTimeErrorLine(host.err(), error);
    return error.code();
  } catch (const Refusal& refusal) {
    refusal.WriteTo(host.err());
    host.err().Write("\r\n");
    return kRefusalExitCode;
  } catch (const OutOfMemory& out_of_memory) {
    host.err().Write(out_of_memory.what());
    return kOutOfMemoryExitCode;
  } catch (const std::exception& error) {
    host.err().Write(std::string("The program stopped on an unexpected error: ") + error.what() +
                     "\r\n");
    return kUnexpectedErrorExitCode;
  } catch (...) {
    host.err().Write("The program stopped on an unexpected error.\r\n");
    return kUnexpectedErrorExitCode;
  }
}

}  // namespace

int RunMain(Host& host, const std::function<int()>& body) {
  // A reader that quits early makes the next write fail (EPIPE) like a full disk, instead of
  // killing the program before it has cleaned up.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return RunAndReport(host, body);
  } catch (const RunTimeError& unwritten) {
    return unwritten.code();  // the line itself could not be written
  }
}

}  // namespace hord
