#include "platform/run_main.h"

#include <exception>
#include <string>

#include "platform/out_of_memory.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

constexpr int kUnexpectedErrorExitCode = 1;

}  // namespace

int RunMain(Host& host, const std::function<int()>& body) {
  try {
    return body();
  } catch (const RunTimeError& error) {
    host.err().Write(RunTimeErrorLine(error) + "\r\n");
    return error.code();
  } catch (const Refusal& refusal) {
    host.err().Write(std::string(refusal.what()) + "\r\n");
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

}  // namespace hord
