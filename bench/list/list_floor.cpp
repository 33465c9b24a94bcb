// The floor under HordList's cost, built and started as HordList is (the same libraries, the
// same host and way out through RunMain): open the data bank, read it sequentially in 64 KiB
// blocks, close it.
#include <fcntl.h>

#include <string>
#include <vector>

#include "platform/files/file_descriptor.h"
#include "platform/run_main.h"
#include "platform/startup.h"
#include "platform/system_host.h"

int main(int argc, char** argv) {
  const hord::Startup startup(argc, argv);
  hord::SystemHost system(startup.settings());
  const std::vector<std::string>& arguments = startup.arguments();
  return hord::RunMain(system.host(), [&] {
    if (arguments.size() != 1) return 2;
    hord::FileDescriptor file;
    if (system.host().files().Open(arguments[0], O_RDONLY | O_CLOEXEC, file).failed()) return 1;
    std::vector<char> block(64 * 1024);
    size_t total = 0;
    for (;;) {
      hord::FileResult got = file.ReadFully(block.data(), block.size());
      if (got.failed()) return 1;
      total += static_cast<size_t>(got.moved);
      if (!got.complete(block.size())) break;
    }
    return total > 0 ? 0 : 1;
  });
}
