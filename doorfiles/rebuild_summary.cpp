#include "doorfiles/rebuild_summary.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "doorfiles/summary_table.h"
#include "dos/file_exists.h"
#include "dos/line_output.h"
#include "platform/refusal.h"

namespace hord {
namespace {

constexpr int kFailed = 1;
constexpr char kCreatesNothing[] = "; the batch run creates nothing. Nothing was changed.";

// How the lines below name the summary file; a configuration may leave the name empty.
std::string Named(const FileName& name) {
  return name.empty() ? "named by an empty line" : name.DisplayText();
}

// Where the name leads from the current folder, as the operator would look for it.
std::string WhereLooked(const FileName& name) {
  std::error_code failed;
  std::filesystem::path absolute = std::filesystem::absolute(name.HostPath(), failed);
  if (failed) return name.DisplayText();
  return FileName::FromHost(absolute.lexically_normal().string()).DisplayText();
}

void RequireDataBank(const ConfigFile& config) {
  const FileName bank = config.DoorFile(kDataBankFile);
  if (bank.empty()) {
    throw Refusal("Refused: " + config.name().DisplayText() +
                  " names no data bank (its line 2 is empty)" + kCreatesNothing);
  }
  if (!FileExists(bank)) {
    // Names in the configuration start from the current folder, as the door reads them.
    throw Refusal("Refused: there is no data bank " + WhereLooked(bank) + " (" +
                  bank.DisplayText() + " in " + config.name().DisplayText() +
                  ", from the current folder)" + kCreatesNothing);
  }
}

}  // namespace

int RunBatchRebuild(Host& host, DosFiles& files, const FileName& config_name) {
  if (!FileExists(config_name)) {
    throw Refusal("Refused: there is no configuration file " + WhereLooked(config_name) +
                  kCreatesNothing);
  }
  ConfigFile config(files, config_name);
  return RebuildSummary(host, config);
}

int RebuildSummary(Host& host, const ConfigFile& config) {
  RequireDataBank(config);
  WriteLine(host.out(), "");
  WriteLine(host.out(), "Re-Building Sumary File Total(s), Please Wait!");
  SummaryTable table(host, config.DoorFile(kSummaryTableFile));
  table.Load();
  // Saving totals that were never read would put zeros in place of the door's other totals.
  if (!table.WasRead() && FileExists(table.name())) {
    WriteLine(host.err(), "The summary file " + Named(table.name()) +
                              " could not be read; it was left as it was.");
    return kFailed;
  }
  table.RescanBalances(config.DoorFile(kDataBankFile));
  if (!table.Save()) {
    WriteLine(host.err(), "The summary file " + Named(table.name()) + " could not be written.");
    return kFailed;
  }
  WriteLine(host.out(), "");
  return 0;
}

}  // namespace hord
