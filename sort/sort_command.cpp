/*
 * Turns one HordSort command line into an exit code. The checks run from cheapest to most binding:
 * the data bank must exist, the switches must parse, a restore must stand alone and the keep list
 * must be readable before the bank is held. Failures of the first two print the usage text to the
 * err sink and return the usage exit code; later ones leave as exceptions, which nothing here
 * catches. Under the hold, the run goes either to the restore or to the sort, never both.
 */
#include "sort/sort_command.h"

#include <array>
#include <span>
#include <string_view>

#include "bank/keep_list.h"
#include "dos/file_exists.h"
#include "dos/line_output.h"
#include "platform/change_log.h"
#include "platform/files/file_name.h"
#include "platform/program_answers.h"
#include "platform/startup.h"
#include "sort/bank_hold.h"
#include "sort/door_wait.h"
#include "sort/restore_run.h"
#include "sort/sort_files.h"
#include "sort/sort_run.h"
#include "sort/sort_switches.h"

namespace hord {
namespace {

std::string Banner() {
  // The leading std::string is what makes + join text, since two char arrays cannot be added.
  return std::string("HordSort ") + kSortReportVersion +
         " (11-28-90), sort and purge of the Hoardhouse account data bank.";
}

// The last entry must stay the empty closing line: ShowSortUsage prints the first 11 entries, then
// the newer switches, then entry 12.
constexpr std::array<std::string_view, 12> kUsageLines = {
    "Example: Hordsort FileToSort /DAYS:xxx /ORDER:NAME+",
    "",
    " /DAYS:xxx = Number of Days Of Inactivity (xxx=Days) before deleting.",
    "             Note: Records with a blank date will be deleted with this switch.",
    " /ORDER:   = Specify Sort Order of New Database.  Default = NAME",
    "             NAME or NAME+ = Ascending  By User Last Name.",
    "             NAME-         = Descending By User Last Name.",
    "             DATE or DATE+ = Ascending  By Last In Door Date.",
    "             DATE-         = Descending By Last In Door Date.",
    " /SORTBUF:xxxx = Number of records to be sorted.  Default=2000",
    " /ZERO     = Delete Accounts with Zero balances for both TIME & BYTEs.",
    "",
};

// The usage text, with the switches it lacks before its closing empty line.
void ShowSortUsage(TextSink& out) {
  for (std::string_view line : std::span(kUsageLines).first(kUsageLines.size() - 1)) {
    WriteLine(out, line);
  }
  for (std::string_view line : NewerSwitchLines()) WriteLine(out, line);
  WriteLine(out, kUsageLines.back());
}

// Command-line text as the sinks take it.
std::string Shown(const std::string& argument) {
  // Ignored words pass through FileName too, though they need not name a file, so all echoed
  // arguments are converted alike.
  return FileName::FromHost(argument).DisplayText();
}

// The old program dropped what it did not know without a word, so a stray word did nothing and
// nobody knew why.
void WarnOfIgnored(TextSink& err, const std::vector<std::string>& ignored) {
  for (const std::string& argument : ignored) {
    WriteLine(err, "HordSort: ignored argument " + Shown(argument) + "; the switches are " +
                       SwitchList());
  }
}

}  // namespace

void ShowSortHelp(TextSink& out) {
  WriteLine(out, Banner());
  ShowSortUsage(out);
  WriteLine(out, "The data bank comes first. Each switch is known by the slash and the first");
  WriteLine(out, "letter, in any case: /D:30 is /DAYS:30. An unknown switch, or one without its");
  WriteLine(out, "value, stops the run before any file is touched. The old data bank is kept with");
  WriteLine(out, "the extension BAK, and each account a run purges is added to the file with the");
  WriteLine(out, "extension PRG, from which /RESTORE:name puts it back. A name finds the account");
  WriteLine(out, "as stored, in any case; /RESTORE:#n takes record n of the .PRG file as HordList");
  WriteLine(out, "numbers it, and ## starts a name that begins with #.");
  WriteLine(out, "");
  for (std::string_view line : kChangeLogHelp) WriteLine(out, line);
  for (std::string_view line : kCharsetHelp) WriteLine(out, line);
  WriteLine(out, "");
  WriteLine(out, kAnswersLine);
}

int RunHordSort(Host& host, const std::vector<std::string>& arguments) {
  WriteLine(host.out(), Banner());
  // The empty test must come first, as arguments[0] does not exist without arguments.
  if (arguments.empty() || !FileExists(host.files(), FileName::FromHost(arguments[0]))) {
    // A name typed wrong would otherwise get the usage text alone, with no word of why.
    if (!arguments.empty()) {
      WriteNamed(host.err(), "Data bank not found: ", Shown(arguments[0]), "\r\n");
    }
    ShowSortUsage(host.err());
    return kUsageExitCode;
  }
  // Skips the data bank's name; begin() + 1 is valid because an empty list has returned above.
  SwitchReading reading = ParseSwitches({arguments.begin() + 1, arguments.end()});
  if (reading.refusal) {
    reading.refusal->WriteTo(host.err());
    WriteLine(host.err(), "");
    ShowSortUsage(host.err());
    return kUsageExitCode;
  }
  WarnOfIgnored(host.err(), reading.ignored);
  const SortSettings& settings = reading.settings;
  // Raises before the keep list is read, so a switch that does not go with /RESTORE is refused
  // even when its keep file is unreadable.
  RequireRestoreAlone(settings);
  // Read before anything is touched: a keep list that cannot be read stops the run.
  const KeepList keep = settings.keep_file.empty()
                            ? KeepList()
                            : KeepList::Read(host.files(), FileName::FromHost(settings.keep_file),
                                             host.settings().cp437());
  SortFiles files = FilesOfBank(host.files(), arguments[0]);
  // Declared before the hold, whose callback refers to it, so it is also destroyed after the hold.
  // It shows the bank's resolved path, which can differ from the typed one behind a symbolic link.
  DoorWait wait(host, Shown(files.bank), settings.wait_seconds);
  // Held until the rotation is done.
  BankHold hold(host.files(), host.clock(), files, !settings.dry_run,
                [&](const BankObstacle& obstacle) { wait.Pause(obstacle); });
  if (!settings.restore_name.empty()) {
    hold.MarkRestoring();
    RestoreAccount(host, files, settings, wait);
    // A refused or failed restore leaves by exception, so reaching this line means success.
    return 0;
  }
  SaySettings(host.out(), settings);
  // The hold is a local object, so it lasts until the sort has returned its exit code.
  return SortBesideTheDoor(host, files, settings, keep, hold, wait);
}

}  // namespace hord
