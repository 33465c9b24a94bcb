#include "list/list_run.h"

#include <optional>

#include "bank/dates.h"
#include "list/account_table.h"
#include "list/bank_check.h"
#include "list/bank_scan.h"
#include "list/exports.h"
#include "list/purge_forecast.h"
#include "list/record_text.h"
#include "platform/cp437.h"
#include "platform/program_answers.h"

namespace hord {
namespace {

constexpr char kUsage[] =
    "Usage: HordList [--csv [--with-passwords] | --json [--with-passwords] | --check |\n"
    "                --forecast] DATABANK\n"
    "Lists the accounts of a Hoardhouse data bank. The data bank is only read.\n"
    "\n"
    "  (no option)       one line per account\n"
    "  --csv             every field of every account as CSV (RFC 4180, UTF-8)\n"
    "  --json            the same as JSON, one object per line\n"
    "  --with-passwords  puts the passwords into --csv and --json\n"
    "  --check           an integrity report; exit code 1 when anything is found\n"
    "  --forecast        what HordSort /DAYS and /ZERO would purge, and accounts by month\n"
    "  -h, --help        this text\n"
    "  -V, --version     the version\n";

constexpr char kNotice[] =
    "Hoardhouse tools: read-only listing, export and check of the Hoardhouse account data bank";

enum class Mode { kTable, kCsv, kJson, kCheck, kForecast };

struct Command {
  Mode mode = Mode::kTable;
  bool with_passwords = false;
  bool help = false;
  bool version = false;
  std::string bank;
};

std::optional<Mode> ModeOption(const std::string& argument) {
  if (argument == "--csv") return Mode::kCsv;
  if (argument == "--json") return Mode::kJson;
  if (argument == "--check") return Mode::kCheck;
  if (argument == "--forecast") return Mode::kForecast;
  return std::nullopt;
}

// Nothing when the command line is wrong, after saying why.
std::optional<Command> ParseCommand(const std::vector<std::string>& arguments, TextSink& err) {
  Command command;
  bool mode_given = false;
  for (const std::string& argument : arguments) {
    if (AsksForHelp(argument)) {
      command.help = true;
    } else if (AsksForVersion(argument)) {
      command.version = true;
    } else if (argument == "--with-passwords") {
      command.with_passwords = true;
    } else if (std::optional<Mode> mode = ModeOption(argument)) {
      if (mode_given && *mode != command.mode) {
        err.Write("HordList: choose one of --csv, --json, --check and --forecast.\n");
        return std::nullopt;
      }
      command.mode = *mode;
      mode_given = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      err.Write("HordList: unknown option ");
      err.WriteGlyphs(Utf8ToCp437(argument));
      err.Write(".\n");
      return std::nullopt;
    } else if (!command.bank.empty()) {
      err.Write("HordList: one data bank at a time.\n");
      return std::nullopt;
    } else {
      command.bank = argument;
    }
  }
  if (command.help || command.version) return command;
  if (command.with_passwords && command.mode != Mode::kCsv && command.mode != Mode::kJson) {
    err.Write("HordList: --with-passwords goes with --csv or --json.\n");
    return std::nullopt;
  }
  if (command.bank.empty()) {
    err.Write("HordList: no data bank named.\n");
    return std::nullopt;
  }
  return command;
}

void NotePartialRecord(const BankScan& scan, TextSink& err) {
  if (scan.trailing_bytes == 0) return;
  err.Write("HordList: ");
  err.WriteGlyphs(scan.display_name);
  err.Write(" ends in a partial record of " + std::to_string(scan.trailing_bytes) +
            " bytes, which was not read.\n");
}

int Run(const Command& command, Clock& clock, TextSink& out, TextSink& err) {
  DateUnit dates(clock);
  DateReader reader(dates);
  switch (command.mode) {
    case Mode::kTable:
      NotePartialRecord(WriteAccountTable(command.bank, reader, out), err);
      return 0;
    case Mode::kCsv:
    case Mode::kJson:
      if (command.with_passwords) {
        err.Write("HordList: warning: the export holds the passwords; keep it private.\n");
      }
      NotePartialRecord(
          WriteExport(command.mode == Mode::kCsv ? ExportFormat::kCsv : ExportFormat::kJson,
                      command.bank, command.with_passwords, reader, out),
          err);
      return 0;
    case Mode::kCheck:  // reports the partial record as a finding
      return CheckBank(command.bank, reader, dates.TodayNumber(), out) > 0 ? kCheckFoundExitCode
                                                                           : 0;
    case Mode::kForecast:
      NotePartialRecord(WriteForecast(command.bank, dates, out), err);
      return 0;
  }
  return 0;
}

}  // namespace

int RunHordList(Host& host, const std::vector<std::string>& arguments, TextSink& out) {
  std::optional<Command> command = ParseCommand(arguments, host.err());
  if (!command) {
    host.err().Write(kUsage);
    return kUsageExitCode;
  }
  if (command->help) {
    out.WriteUtf8(kUsage);
    return 0;
  }
  if (command->version) {
    out.WriteUtf8(VersionLine("HordList") + "\n" + kNotice + "\n");
    return 0;
  }
  return Run(*command, host.clock(), out, host.err());
}

}  // namespace hord
