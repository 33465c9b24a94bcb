#include "maint/command_line.h"

#include <initializer_list>

#include "dos/line_output.h"
#include "dos/strings.h"
#include "maint/banner.h"
#include "platform/change_log.h"
#include "platform/program_answers.h"
#include "platform/startup.h"

namespace hord {
namespace {

constexpr size_t kBatchCommandLength = 25;

// An empty string in the list gives a blank line.
void WriteLines(TextSink& out, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) WriteLine(out, line);
}

void WriteFormat(TextSink& out) {
  WriteLines(out,
             {"Format:  HordSM Config.File Batch-Command <CR>", "", "Batch Command(s)   {Optional}",
              "", "     /SUMARY  = Re-Build Summary Totals.", ""});
}

}  // namespace

std::string BatchCommand(std::string_view second_argument) {
  // An empty argument gives an empty command. The cut comes before any search, so a "/S" whose
  // slash is the 25th character loses its S and is not found.
  std::string command(second_argument.substr(0, kBatchCommandLength));
  UpperCase(command);
  return command;
}

bool RunsSummaryRebuild(const std::string& batch_command) {
  // An empty command holds no "/S", so it starts no rebuild.
  return batch_command.find("/S") != std::string::npos;
}

// False for an empty argument, true for "--help" as well, so a caller that accepts such options
// must test for them first.
bool IsUnknownOption(std::string_view first_argument) { return first_argument.starts_with('-'); }

int ShowUsage(TextSink& out) {
  WriteLines(out, {kBannerLine, kNoticeLine, "", "Command Line Parameter Required!", ""});
  WriteFormat(out);
  // A second blank line, as the format text already ends with one.
  WriteLine(out, "");
  // Nothing here ends the program; the caller has to exit with this code.
  return kUsageExitCode;
}

void ShowHelp(TextSink& out) {
  WriteLines(out, {kBannerLine, kNoticeLine, ""});
  WriteFormat(out);
  WriteLines(out,
             {
                 "Without a batch command the full screen opens (80x24 or larger); missing files",
                 "are created with their defaults. The batch run needs the configuration and the",
                 "data bank to exist; names in the configuration are taken from the current",
                 "folder.",
                 "",
                 "Main menu: A accounts, B configuration, C conversion, D security table,",
                 "E summary, Q quit (the configuration is saved). In the forms Up, Down and Enter",
                 "move between fields, PgUp and PgDn between records, Esc leaves. Accounts: F2",
                 "find or add, F5 delete, F7 first, F8 last. Security table: F3 add, F4 sort,",
                 "F5 delete. Summary: F3 rebuild.",
                 "",
             });
  for (std::string_view line : kChangeLogHelp) WriteLine(out, line);
  for (std::string_view line : kCharsetHelp) WriteLine(out, line);
  WriteLines(out, {
                      "NO_COLOR=1 sends no colour; ESCDELAY sets how long Esc waits for a key's",
                      "sequence (250 ms).",
                      "",
                      kAnswersLine,
                  });
}

}  // namespace hord
