// HordSM, the maintenance program: `HordSM Config.File [Batch-Command]`.
#include <string>
#include <vector>

#include "doorfiles/config_file.h"
#include "doorfiles/rebuild_summary.h"
#include "dos/door_file.h"
#include "dos/dos_files.h"
#include "dos/line_output.h"
#include "maint/banner.h"
#include "maint/command_line.h"
#include "maint/interactive.h"
#include "platform/change_log.h"
#include "platform/program_answers.h"
#include "platform/run_main.h"
#include "platform/startup.h"
#include "platform/system_host.h"

namespace {

const hord::ProgramAbout kAbout = {
    "HordSM", "Hoardhouse tools: maintenance program for the Hoardhouse door's files",
    hord::ShowHelp, std::string("its screens say ") + hord::kScreenVersion};

int RunHordSM(hord::Host& host, hord::BusyFileWaits& busy, hord::DosFiles& files,
              const std::vector<std::string>& arguments) {
  const std::string_view first = arguments.empty() ? std::string_view() : arguments[0];
  if (auto answered = hord::AnswerHelpOrVersion(host.out(), first, kAbout)) return *answered;
  // The usage after an error goes with the error, so that a job's log shows both.
  if (first.empty()) return hord::ShowUsage(host.err());
  if (hord::IsUnknownOption(first)) {
    hord::WriteLine(host.err(), "HordSM: unknown option " +
                                    hord::FileName::FromHost(first).DisplayText() +
                                    "; the first argument is the configuration file.");
    return hord::ShowUsage(host.err());
  }
  const std::string batch_command = hord::BatchCommand(arguments.size() > 1 ? arguments[1] : "");
  const hord::FileName config_name = hord::FileName::FromHost(first);
  if (hord::RunsSummaryRebuild(batch_command)) {
    // A cron log shows why the run took a while.
    busy.SetWait(hord::kBatchWaitMs,
                 [&host](const std::string& line) { hord::WriteLine(host.out(), line); });
    return hord::RunBatchRebuild(host, files, config_name);
  }
  hord::ConfigFile config(files, config_name);
  return hord::RunInteractive(host, config, files, busy);
}

}  // namespace

int main(int argc, char** argv) {
  const hord::Startup startup(argc, argv);
  hord::SystemHost system(startup.settings());
  hord::Host& host = system.host();
  hord::SystemChangeLog change_log("HordSM", host);
  hord::DosFiles files(host);
  return hord::RunMain(
      host, [&] { return RunHordSM(host, system.busy_waits(), files, startup.arguments()); });
}
