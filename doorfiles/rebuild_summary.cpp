#include "doorfiles/rebuild_summary.h"

#include <string>

#include "doorfiles/summary_table.h"
#include "dos/door_file.h"
#include "dos/file_exists.h"
#include "dos/line_output.h"
#include "platform/output_closed.h"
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

// A door that rewrites the summary faster than it can be rebuilt is given up on after this many
// rebuilds, the file left as the door wrote it.
constexpr int kRebuildRounds = 10;

std::string KeptBusy(const DoorFile& file) {
  std::string who = "another program";
  if (!file.holders().empty()) who += " (" + file.holders() + ")";
  return "was kept busy by " + who + " for " + std::to_string(kBatchWaitMs / 1000) +
         " seconds; it was left as it was.";
}

std::string WhyNotRead(const SummaryTable& table) {
  if (table.outcome() == DoorFileOutcome::kBusy) return KeptBusy(table.file());
  return "could not be read; it was left as it was.";
}

std::string WhyNotSaved(const SummaryTable& table) {
  switch (table.outcome()) {
    case DoorFileOutcome::kBusy:
      return KeptBusy(table.file());
    case DoorFileOutcome::kChanged:
      return "kept changing while it was rebuilt; it was left as the other program wrote it.";
    default:
      // A work name another user took beside the file is only found when the line names it.
      if (!table.file().failed_work_name().empty()) {
        return "could not be written: its replacement could not take the name " +
               FileName::FromHost(table.file().failed_work_name()).DisplayText() + ".";
      }
      return "could not be written.";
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
  const FileName summary = config.DoorFile(kSummaryTableFile);
  // Said each time the run begins to wait, so that a cron log shows why it took a while.
  SummaryTable table(host, summary, kBatchWaitMs, [&](const std::string& holders) {
    SayOfSummary(host.out(), summary,
                 "is busy in another program" + (holders.empty() ? "" : " (" + holders + ")") +
                     ": waiting up to " + std::to_string(kBatchWaitMs / 1000) + " seconds.");
  });
  // Saving totals that were never read would put zeros in place of the door's other totals.
  // Read at the open and once more; a file kept busy through the first wait is not waited for
  // twice.
  bool read = table.WasRead() && table.Load();
  for (int round = 1;; ++round) {
    if (!read && FileExists(host.files(), table.name())) {
      SayOfSummary(host.err(), table.name(), WhyNotRead(table));
      return kFailed;
    }
    table.RescanBalances(config.DoorFile(kDataBankFile));
    StopIfReaderGone(host.out());  // nobody would hear of the save: the totals stay as they are
    const DoorFileOutcome saved = table.Save();
    if (saved == DoorFileOutcome::kDone) break;
    if (saved != DoorFileOutcome::kChanged || round == kRebuildRounds) {
      SayOfSummary(host.err(), table.name(), WhyNotSaved(table));
      return kFailed;
    }
    // The door wrote its totals meanwhile: they are read again and the rebuild made anew.
    read = table.Load();
  }
  if (table.file().lease_unavailable()) {
    SayOfSummary(host.out(), table.name(),
                 "was replaced on the check that it had not changed alone: this user cannot "
                 "tell whether another program had it open.");
  }
  WriteLine(host.out(), "");
  return 0;
}

}  // namespace hord
