#include "doorfiles/rebuild_summary.h"

#include "doorfiles/summary_table.h"
#include "dos/file_exists.h"
#include "dos/line_output.h"

namespace hord {
namespace {

constexpr int kFailed = 1;

// A line about the summary file, its name shown as data; a configuration may leave the name
// empty.
void SayOfSummary(TextSink& out, const FileName& name, std::string_view what) {
  if (name.empty()) {
    WriteLine(out, "The summary file named by an empty line " + std::string(what));
  } else {
    WriteNamed(out, "The summary file ", name.DisplayText(), " " + std::string(what) + "\r\n");
  }
}

}  // namespace

int RebuildSummary(Host& host, const ConfigFile& config) {
  TextSink& out = host.out();
  WriteLine(out, "");
  WriteLine(out, "Re-Building Sumary File Total(s), Please Wait!");
  SummaryTable table(host, config.DoorFile(kSummaryTableFile));
  table.Load();
  // Saving totals that were never read would put zeros in place of the door's other totals.
  if (!table.WasRead() && FileExists(table.name())) {
    SayOfSummary(out, table.name(), "could not be read; it was left as it was.");
    return kFailed;
  }
  table.RescanBalances(config.DoorFile(kDataBankFile));
  if (!table.Save()) {
    SayOfSummary(out, table.name(), "could not be written.");
    return kFailed;
  }
  WriteLine(out, "");
  return 0;
}

}  // namespace hord
