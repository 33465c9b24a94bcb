#include "doorfiles/rebuild_summary.h"

#include <string>

#include "doorfiles/summary_table.h"
#include "dos/file_exists.h"
#include "dos/line_output.h"
#include "platform/refusal.h"

namespace hord {
namespace {

constexpr int kFailed = 1;
constexpr char kCreatesNothing[] = "; the batch run creates nothing. Nothing was changed.";

// A line about the summary file, its name shown as data; a configuration may leave the name
// empty.
void SayOfSummary(TextSink& out, const FileName& name, std::string_view what) {
  if (name.empty()) {
    WriteLine(out, "The summary file named by an empty line " + std::string(what));
  } else {
    WriteNamed(out, "The summary file ", name.DisplayText(), " " + std::string(what) + "\r\n");
  }
}

void RequireDataBank(FileSystem& files, const ConfigFile& config) {
  const FileName bank = config.DoorFile(kDataBankFile);
  if (bank.empty()) {
    throw Refusal("Refused: ", config.name().DisplayText(),
                  std::string(" names no data bank (its line 2 is empty)") + kCreatesNothing);
  }
  if (!FileExists(files, bank)) {
    // Names in the configuration start from the current folder, as the door reads them.
    throw Refusal({"Refused: there is no data bank ", AbsoluteDisplayText(files, bank), " (",
                   bank.DisplayText(), " in ", config.name().DisplayText(),
                   std::string(", from the current folder)") + kCreatesNothing});
  }
}

}  // namespace

int RunBatchRebuild(Host& host, DosFiles& files, const FileName& config_name) {
  if (!FileExists(host.files(), config_name)) {
    throw Refusal("Refused: there is no configuration file ",
                  AbsoluteDisplayText(host.files(), config_name), kCreatesNothing);
  }
  ConfigFile config(files, config_name);
  return RebuildSummary(host, config);
}

int RebuildSummary(Host& host, const ConfigFile& config) {
  RequireDataBank(host.files(), config);
  WriteLine(host.out(), "");
  WriteLine(host.out(), "Re-Building Sumary File Total(s), Please Wait!");
  SummaryTable table(host, config.DoorFile(kSummaryTableFile));
  table.Load();
  // Saving totals that were never read would put zeros in place of the door's other totals.
  if (!table.WasRead() && FileExists(host.files(), table.name())) {
    SayOfSummary(host.err(), table.name(), "could not be read; it was left as it was.");
    return kFailed;
  }
  table.RescanBalances(config.DoorFile(kDataBankFile));
  if (!table.Save()) {
    SayOfSummary(host.err(), table.name(), "could not be written.");
    return kFailed;
  }
  WriteLine(host.out(), "");
  return 0;
}

}  // namespace hord
