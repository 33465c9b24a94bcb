#include "maint/command_line.h"

#include "dos/line_output.h"
#include "dos/strings.h"
#include "maint/banner.h"

namespace hord {
namespace {

constexpr size_t kBatchCommandLength = 25;

}  // namespace

std::string BatchCommand(std::string_view second_argument) {
  std::string command(second_argument.substr(0, kBatchCommandLength));
  UpperCase(command);
  return command;
}

bool RunsSummaryRebuild(const std::string& batch_command) {
  return batch_command.find("/S") != std::string::npos;
}

int ShowUsage(TextSink& out) {
  for (const char* line :
       {kBannerLine, kNoticeLine, "", "Command Line Parameter Required!", "",
        "Format:  HordSM Config.File Batch-Command <CR>", "", "Batch Command(s)   {Optional}", "",
        "     /SUMARY  = Re-Build Summary Totals.", "", ""}) {
    WriteLine(out, line);
  }
  return kUsageExitCode;
}

}  // namespace hord
