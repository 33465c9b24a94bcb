// HordSM, the maintenance program: `HordSM Config.File [Batch-Command]`.
#include <string>

#include "doorfiles/config_file.h"
#include "doorfiles/rebuild_summary.h"
#include "dos/dos_files.h"
#include "maint/command_line.h"
#include "maint/interactive.h"
#include "platform/run_main.h"
#include "platform/system_host.h"

namespace {

int RunHordSM(hord::Host& host, hord::DosFiles& files, int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '\0') return hord::ShowUsage(host.out());
  const std::string batch_command = hord::BatchCommand(argc > 2 ? argv[2] : "");
  hord::ConfigFile config(files, hord::FileName::FromHost(argv[1]));
  if (hord::RunsSummaryRebuild(batch_command)) return hord::RebuildSummary(host, config);
  return hord::RunInteractive(host, config, files);
}

}  // namespace

int main(int argc, char** argv) {
  hord::SystemHost system;
  hord::Host& host = system.host();
  hord::DosFiles files(host);
  return hord::RunMain(host, [&] { return RunHordSM(host, files, argc, argv); });
}
