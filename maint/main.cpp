// HordSM, the maintenance program: `HordSM Config.File [Batch-Command]`.
#include "doorfiles/config_file.h"
#include "doorfiles/rebuild_summary.h"
#include "dos/dos_files.h"
#include "dos/line_output.h"
#include "maint/command_line.h"
#include "maint/interactive.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"
#include "platform/system_host.h"

int main(int argc, char** argv) {
  hord::SystemHost system;
  hord::DosFiles files(system.host());
  try {
    if (argc < 2 || argv[1][0] == '\0') return hord::ShowUsage();
    const std::string batch_command = hord::BatchCommand(argc > 2 ? argv[2] : "");
    hord::ConfigFile config(files, hord::FileName::FromHost(argv[1]));
    if (hord::RunsSummaryRebuild(batch_command)) return hord::RebuildSummary(config);
    return hord::RunInteractive(config, files);
  } catch (const hord::RunTimeError& error) {
    return hord::ReportRunTimeError(error);
  } catch (const hord::Refusal& refusal) {
    hord::WriteLine(refusal.what());
    return hord::kRefusalExitCode;
  }
}
