#include "doorfiles/rebuild_summary.h"

#include "doorfiles/summary_table.h"
#include "dos/file_exists.h"
#include "dos/line_output.h"

namespace hord {
namespace {

constexpr int kFailed = 1;

}  // namespace

int RebuildSummary(const ConfigFile& config) {
  WriteLine("");
  WriteLine("Re-Building Sumary File Total(s), Please Wait!");
  SummaryTable table(config.DoorFile(kSummaryTableFile));
  table.Load();
  // Saving totals that were never read would put zeros in place of the door's other totals.
  if (!table.WasRead() && FileExists(table.name())) {
    WriteLine("The summary file " + table.name().DisplayText() +
              " could not be read; it was left as it was.");
    return kFailed;
  }
  table.RescanBalances(config.DoorFile(kDataBankFile));
  if (!table.Save()) {
    WriteLine("The summary file " + table.name().DisplayText() + " could not be written.");
    return kFailed;
  }
  WriteLine("");
  return 0;
}

}  // namespace hord
