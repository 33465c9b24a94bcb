// HordSM, the maintenance program: `HordSM Config.File [Batch-Command]`.
#include "doorfiles/config_file.h"
#include "doorfiles/rebuild_summary.h"
#include "dos/dos_files.h"
#include "dos/line_output.h"
#include "maint/command_line.h"
#include "maint/interactive.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

int main(int argc, char** argv) {
  using namespace hord;
  InitRetryCount();
  try {
    if (argc < 2 || argv[1][0] == '\0') return ShowUsage();
    const std::string batch_command = BatchCommand(argc > 2 ? argv[2] : "");
    ConfigFile config(FileName::FromHost(argv[1]));
    if (RunsSummaryRebuild(batch_command)) return RebuildSummary(config);
    return RunInteractive(config);
  } catch (const RunTimeError& error) {
    return ReportRunTimeError(error);
  } catch (const Refusal& refusal) {
    WriteLine(refusal.what());
    return kRefusalExitCode;
  }
}
