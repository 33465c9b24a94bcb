#include "list/list_run.h"

#include <optional>

#include "account_text/command_line_error.h"
#include "account_text/record_text.h"
#include "account_text/where_filter.h"
#include "bank/dates.h"
#include "list/account_table.h"
#include "list/bank_check.h"
#include "list/bank_diff.h"
#include "list/bank_scan.h"
#include "list/exports.h"
#include "list/purge_forecast.h"
#include "platform/cp437.h"
#include "platform/program_answers.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

constexpr char kUsage[] =
    "Usage: HordList [--csv [--with-passwords] | --json [--with-passwords] |\n"
    "                --check | --forecast [--keep FILE]] [--where EXPR] DATABANK\n"
    "       HordList --diff [--json] [--with-passwords] OLD DATABANK\n"
    "Lists the accounts of a Hoardhouse data bank. The data bank is only read.\n"
    "\n"
    "  (no option)       one line per account\n"
    "  --csv             every field of every account as CSV (RFC 4180, UTF-8)\n"
    "  --json            the same as JSON, one object per line\n"
    "  --with-passwords  puts the passwords into --csv, --json and --diff\n"
    "  --check           an integrity report: damage (exit code 1) and notes (0)\n"
    "  --forecast        what HordSort /DAYS and /ZERO would purge, and accounts by\n"
    "                    month\n"
    "  --keep FILE       with --forecast: as HordSort /KEEP:FILE, never purging the\n"
    "                    accounts named in FILE, one a line\n"
    "  --diff            what changed from OLD to DATABANK, account by account\n"
    "                    (- only in OLD, + only in DATABANK, ~ a changed field,\n"
    "                    * the empty records); exit code 0 the same, 1 different,\n"
    "                    2 trouble\n"
    "  --where EXPR      only the accounts EXPR picks: FIELD OP VALUE conditions,\n"
    "                    joined by commas, all to hold; FIELD as --csv names it; OP\n"
    "                    = != < <= > >= or ~ (a name pattern of * and ?, any case);\n"
    "                    dates as YYYY-MM-DD: --where 'last_on_date<2026-01-01'\n"
    "  --cp437           code page 437 bytes instead of UTF-8, for a BBS terminal\n"
    "                    (also HORD_CHARSET=cp437); control bytes then show as ?\n"
    "  -h, --help        this text\n"
    "  -V, --version     the version\n";

constexpr char kNotice[] =
    "Hoardhouse tools: listing, export and check of the Hoardhouse account data bank";

enum class Mode { kTable, kCsv, kJson, kCheck, kForecast, kDiff };

struct Command {
  Mode mode = Mode::kTable;
  bool with_passwords = false;
  bool json = false;                     // --diff --json
  std::optional<std::string> keep_file;  // --forecast --keep FILE
  std::optional<std::string> where;      // --where EXPR
  bool help = false;
  bool version = false;
  std::vector<std::string> banks;  // OLD and the data bank for --diff
};

// Nothing for an argument that is no mode option, which lets `ParseCommand` go on to its test for
// unknown options and then to bank names.
std::optional<Mode> ModeOption(const std::string& argument) {
  if (argument == "--csv") return Mode::kCsv;
  if (argument == "--json") return Mode::kJson;
  if (argument == "--check") return Mode::kCheck;
  if (argument == "--forecast") return Mode::kForecast;
  if (argument == "--diff") return Mode::kDiff;
  return std::nullopt;
}

// --diff with --json, in either order: the differences as JSON. False for any other pair.
bool TakeJsonIntoDiff(Command& command, Mode given) {
  // `mode` holds whichever option came first: kJson when --diff arrives second, kDiff when --json
  // does. A further --json after the merge matches the first half again and changes nothing.
  const bool pair = (command.mode == Mode::kDiff && given == Mode::kJson) ||
                    (command.mode == Mode::kJson && given == Mode::kDiff);
  if (pair) {
    command.mode = Mode::kDiff;
    command.json = true;
  }
  return pair;
}

// Nothing when the command line is wrong, after saying why.
std::optional<Command> ParseCommand(const std::vector<std::string>& arguments, TextSink& err) {
  Command command;
  bool mode_given = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (AsksForHelp(argument)) {
      command.help = true;
    } else if (AsksForVersion(argument)) {
      command.version = true;
    } else if (argument == "--with-passwords") {
      command.with_passwords = true;
    } else if (argument == "--keep") {
      if (i + 1 == arguments.size()) {
        err.Write("HordList: --keep names the file of names to keep: --keep FILE.\n");
        return std::nullopt;
      }
      command.keep_file = arguments[++i];
    } else if (argument == "--where" || argument.starts_with("--where=")) {
      if (argument == "--where" && i + 1 == arguments.size()) {
        err.Write("HordList: --where names the accounts to list: --where EXPR.\n");
        return std::nullopt;
      }
      if (command.where) {
        err.Write(
            "HordList: --where is given once; join its conditions with commas: "
            "--where 'A,B'.\n");
        return std::nullopt;
      }
      command.where = argument == "--where" ? arguments[++i] : argument.substr(8);
    } else if (std::optional<Mode> mode = ModeOption(argument)) {
      if (mode_given && *mode != command.mode && !TakeJsonIntoDiff(command, *mode)) {
        err.Write("HordList: choose one of --csv, --json, --check, --forecast and --diff.\n");
        return std::nullopt;
      }
      if (!command.json) command.mode = *mode;
      mode_given = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      err.Write("HordList: unknown option ");
      err.WriteGlyphs(Utf8ToCp437(argument));
      err.Write(".\n");
      return std::nullopt;
    } else {
      command.banks.push_back(argument);
    }
  }
  if (command.help || command.version) return command;
  if (command.with_passwords && command.mode != Mode::kCsv && command.mode != Mode::kJson &&
      command.mode != Mode::kDiff) {
    err.Write("HordList: --with-passwords goes with --csv, --json or --diff.\n");
    return std::nullopt;
  }
  if (command.keep_file && command.mode != Mode::kForecast) {
    err.Write("HordList: --keep goes with --forecast.\n");
    return std::nullopt;
  }
  if (command.where && command.mode == Mode::kDiff) {
    err.Write("HordList: --where goes with the listing, --csv, --json, --check or --forecast.\n");
    return std::nullopt;
  }
  const size_t wanted = command.mode == Mode::kDiff ? 2 : 1;
  if (command.banks.size() != wanted) {
    err.Write(command.mode == Mode::kDiff
                  ? "HordList: --diff compares two data banks, OLD and the data bank.\n"
                  : (command.banks.empty() ? "HordList: no data bank named.\n"
                                           : "HordList: one data bank at a time.\n"));
    return std::nullopt;
  }
  return command;
}

// Callers pass the scan that a finished report returned, so the note comes after the listing.
void NotePartialRecord(const BankScan& scan, TextSink& err) {
  if (scan.trailing_bytes == 0) return;
  err.Write("HordList: ");
  err.WriteGlyphs(scan.display_name);
  err.Write(" ends in a partial record of " + std::to_string(scan.trailing_bytes) +
            " bytes, which was not read.\n");
}

// The differences; as diff(1), 0 for none, 1 for some, 2 when a bank could not be read.
int Diff(const Command& command, FileSystem& files, TextSink& out, TextSink& err) {
  // Trouble is caught here to answer 2, because 1 already means that differences were found.
  try {
    const BankDiff diff = WriteBankDiff(files, command.banks[0], command.banks[1], command.json,
                                        command.with_passwords, out);
    NotePartialRecord(diff.old_scan, err);
    NotePartialRecord(diff.new_scan, err);
    return diff.differences > 0 ? kDiffFoundExitCode : 0;
  } catch (const RunTimeError& error) {
    WriteRunTimeErrorLine(err, error);
  } catch (const Refusal& refusal) {
    refusal.WriteTo(err);
    err.Write("\n");
  }
  return kDiffTroubleExitCode;
}

int Run(const Command& command, Host& host, TextSink& out) {
  FileSystem& files = host.files();
  TextSink& err = host.err();
  if (command.mode == Mode::kDiff) return Diff(command, files, out, err);
  DateUnit dates(host.clock());
  DateReader reader(dates);
  WhereFilter where;
  try {
    if (command.where) where = ParseWhere(*command.where, dates, host.settings().cp437());
  } catch (const CommandLineError& error) {
    err.Write("HordList: ");
    error.WriteTo(err);
    err.Write(".\n");
    err.Write(kUsage);
    return kUsageExitCode;
  }
  const std::string& bank = command.banks[0];
  switch (command.mode) {
    case Mode::kTable:
      NotePartialRecord(WriteAccountTable(files, bank, reader, out, where), err);
      return 0;
    case Mode::kCsv:
    case Mode::kJson:
      if (command.with_passwords) {
        err.Write("HordList: warning: the export holds the passwords; keep it private.\n");
      }
      NotePartialRecord(
          WriteExport(files, command.mode == Mode::kCsv ? ExportFormat::kCsv : ExportFormat::kJson,
                      bank, command.with_passwords, reader, out, where),
          err);
      return 0;
    case Mode::kCheck:  // reports the partial record as a finding; notes alone are no failure
      return CheckBank(files, bank, reader, dates.TodayNumber(), out, where).damage > 0
                 ? kCheckDamageExitCode
                 : 0;
    case Mode::kForecast: {
      const KeepList keep = command.keep_file
                                ? KeepList::Read(files, FileName::FromHost(*command.keep_file),
                                                 host.settings().cp437())
                                : KeepList();
      NotePartialRecord(WriteForecast(files, bank, dates, keep, out, where), err);
      return 0;
    }
    case Mode::kDiff:
      break;
  }
  return 0;
}

}  // namespace

int RunHordList(Host& host, const std::vector<std::string>& arguments, TextSink& out) {
  std::optional<Command> command = ParseCommand(arguments, host.err());
  // `ParseCommand` has already said what is wrong, so the usage follows that message on err.
  if (!command) {
    host.err().Write(kUsage);
    return kUsageExitCode;
  }
  // Help wins when both flags are set.
  if (command->help) {
    out.WriteUtf8(kUsage);
    return 0;
  }
  if (command->version) {
    out.WriteUtf8(VersionLine("HordList") + "\n" + kNotice + "\n");
    return 0;
  }
  return Run(*command, host, out);
}

}  // namespace hord
