// Runs the built HordList on real files, as a sysop, a script or a nightly job would.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <sstream>

#include "bank/account_record.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/records.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::LiveAccount;
using testing::RunResult;
using testing::TempDir;
using testing::WriteBytes;

RunResult RunHordList(const std::vector<std::string>& arguments) {
  return testing::RunProgram(HORDLIST_PATH, arguments);
}

// Standard output alone, through a shell that drops standard error.
RunResult OutputOnly(const std::string& arguments) {
  // The text goes into the shell command as it is, so a caller must quote what the shell would
  // interpret and may add a redirection such as ">file". The drop of standard error comes last and
  // leaves the caller's redirection in force.
  return testing::RunProgram("/bin/sh",
                             {"-c", std::string(HORDLIST_PATH) + " " + arguments + " 2>/dev/null"});
}

// Records at the edges of what a bank can hold, shared by the tests of export, table and check.
// Their order matters: the tests name them by record number, such as 1 for the empty record, 3 for
// `long_length`, 4 for `control` and 7 for `negative`. Put new ones at the end.
std::vector<AccountRecord> HostileRecords() {
  AccountRecord zero_length = LiveAccount("IGNORED");
  // Byte 0 is the length of the name. Here it says 0 while the characters of "IGNORED" still lie
  // behind it.
  zero_length.bytes()[0] = 0;
  AccountRecord long_length = LiveAccount("TWENTY-FIVE CHARACTERS OK");
  // The text fills all 25 characters of the name, and the length byte claims 255. A reader that
  // believed it would run on into the fields after the name; --check must call it damage.
  long_length.bytes()[0] = 255;
  // The length 9 is given because the name ends in a NUL, which a plain C string would lose. The
  // quote, comma and line break are what CSV must quote, and the x makes the date invalid.
  AccountRecord control = LiveAccount(std::string("A\x01\r\n\"B,\x7F\0", 9), "24x101");
  // All six bytes lie in the upper half of CP437, so none of them means the same in UTF-8 as it
  // stands.
  AccountRecord letters = LiveAccount("\x84\x94\x81\x8E\xE1\xFF", "991231");
  letters.SetNoviceMode('n');
  AccountRecord markers = LiveAccount("MARKERS", "      ");
  markers.SetTimeBalance(AccountRecord::kBlank16);
  markers.SetByteBalance(AccountRecord::kBlank32);
  // Two space bytes read as a number: 0x2020 is 8224. The 65535 below is the largest value of 16
  // unsigned bits and would turn into -1 if read as signed.
  markers.SetTimeCharges(0x2020);
  markers.SetByteCharges(65535);
  // The exponent byte 0x9C is 156, and 156 - 129 = 27. The lowest of the 23 fraction bits is set
  // and adds 2^(27-23) = 16, so a reader that drops the last bit is caught.
  markers.SetFracTimeCharge(PackedReal{{0x01, 0x00, 0x00, 0x9C}});  // 2^27 + 16
  // The top bit of the third byte is the sign, and 0x6E is 110, with 110 - 129 = -19.
  markers.SetFracByteCharge(PackedReal{{0x00, 0x00, 0x80, 0x6E}});  // -2^-19
  // 29 February exists in 2000, so the date is valid, and -70000 does not fit into 16 bits.
  AccountRecord negative = LiveAccount("NEGATIVE", "000229", -5, -70000);
  negative.SetTimeUsed(-1);
  negative.SetPassword("pass\"word,");
  // 0x7D gives 2^-4 and the fraction about 0.6, so the value is 1.6 / 16. It has no exact binary
  // form, and an export must write enough digits to get these same bytes back.
  negative.SetFracTimeCharge(PackedReal{{0xCC, 0xCC, 0x4C, 0x7D}});  // 0.1
  negative.SetFracByteCharge(PackedReal{{0x20, 0x20, 0x20, 0x20}});  // four spaces
  // The name takes bytes 0 to 25, a length byte and 25 characters, so this changes the byte
  // straight after it.
  negative.bytes()[26] = 0xAB;
  negative.SetDateField(AccountRecord::Date::kTimeStored, "901128");
  return {AccountRecord::Empty(), zero_length, long_length, control, letters, markers, negative};
}

TEST(HordListProgramTest, ExportsReadBackToTheRecordBytes) {
  TempDir dir;
  std::string bank = dir.File("HORD.DAT");
  WriteBytes(bank, BytesOf(HostileRecords()));
  // Both exports are made with and without passwords, and the script is told which by its last
  // argument. The files of the second pass replace those of the first, so the checks after the
  // loop look at the export with passwords.
  for (bool passwords : {false, true}) {
    std::string flag = passwords ? " --with-passwords" : "";
    RunResult csv = OutputOnly("--csv" + flag + " " + bank + " >" + dir.File("out.csv"));
    RunResult json = OutputOnly("--json" + flag + " " + bank + " >" + dir.File("out.json"));
    ASSERT_EQ(csv.exit_code, 0);
    ASSERT_EQ(json.exit_code, 0);
    // env finds python3 on the PATH. The script gets the bank along with both exports and reports
    // a mismatch by its exit code.
    RunResult check =
        testing::RunProgram("/usr/bin/env", {"python3", READ_BACK_SCRIPT, bank, dir.File("out.csv"),
                                             dir.File("out.json"), passwords ? "1" : "0"});
    EXPECT_EQ(check.exit_code, 0) << check.output;
  }
  // Compared from the first byte, so nothing, not even a byte order mark, may come before the
  // header.
  EXPECT_EQ(testing::ReadText(dir.File("out.csv")).substr(0, 28), "record,deleted,name_length,n");
  EXPECT_NE(testing::ReadText(dir.File("out.csv")).find("\r\n"), std::string::npos);
}

TEST(HordListProgramTest, PasswordsOnlyOnRequestAndThenWithAWarning) {
  TempDir dir;
  std::string bank = dir.File("HORD.DAT");
  WriteBytes(bank, BytesOf({LiveAccount("JOHN SMITH")}));
  RunResult plain = RunHordList({"--json", bank});
  // SECRET is the password that LiveAccount gives an account when the test sets none.
  EXPECT_EQ(plain.output.find("SECRET"), std::string::npos);
  EXPECT_EQ(plain.output.find("warning"), std::string::npos);
  RunResult with = RunHordList({"--csv", "--with-passwords", bank});
  EXPECT_NE(with.errors.find("HordList: warning: the export holds the passwords"),
            std::string::npos);
  // The warning must stay out of standard output, or it would land in the CSV of anyone who
  // redirects the export to a file.
  RunResult out_only = OutputOnly("--csv --with-passwords " + bank);
  EXPECT_NE(out_only.output.find("SECRET"), std::string::npos);
  EXPECT_EQ(out_only.output.find("warning"), std::string::npos);  // on standard error only
}

TEST(HordListProgramTest, ReadsWithoutChangingAnything) {
  TempDir dir;
  std::string bank = dir.File("HORD.DAT");
  Bytes bytes = BytesOf(HostileRecords());
  // One byte after the last full record makes the partial record that the table must report and
  // still list the rest.
  bytes.push_back('x');
  WriteBytes(bank, bytes);
  ::chmod(bank.c_str(), 0444);  // a bank it could not write to lists all the same
  // Taken after the chmod, so that the change of mode is part of the state that must stay the
  // same.
  testing::FolderSnapshot before = testing::SnapshotFolder(dir.path());
  // Exit codes are not looked at here: --check, for one, ends with 1 on these records because of
  // their damage.
  for (const char* mode : {"--csv", "--json", "--check", "--forecast", "--help", "-V"}) {
    RunHordList({mode, bank});
  }
  RunResult table = RunHordList({bank});
  EXPECT_EQ(table.exit_code, 0);
  EXPECT_EQ(testing::SnapshotFolder(dir.path()), before);
  EXPECT_NE(table.errors.find("HORD.DAT ends in a partial record of 1 bytes"), std::string::npos);
  EXPECT_NE(table.output.find("      1  *                          (deleted slot)\n"),
            std::string::npos);
  // Record 4 with its control bytes as glyphs: 0x01, carriage return, line feed, 0x7F and NUL each
  // take one visible character, so the name cannot break the table's line.
  EXPECT_NE(table.output.find("      4  A\u263A\u266A\u25D9\"B,\u2302\u2400"), std::string::npos)
      << table.output;
  // These three come from the dates "24x101", six spaces and "991231", the last with its two-digit
  // year 99 shown as 1999.
  EXPECT_NE(table.output.find("  invalid  "), std::string::npos);
  EXPECT_NE(table.output.find("  blank  "), std::string::npos);
  EXPECT_NE(table.output.find("  1999-12-31  "), std::string::npos);
}

TEST(HordListProgramTest, CheckIsFitForCron) {
  TempDir dir;
  std::string bank = dir.File("HORD.DAT");
  WriteBytes(bank, BytesOf({LiveAccount("JOHN SMITH", "200101"), AccountRecord::Empty()}));
  RunResult clean = RunHordList({"--check", bank});
  EXPECT_EQ(clean.exit_code, 0);
  // The empty record counts among the 2 records and is no finding.
  EXPECT_EQ(clean.output, bank + ": no findings in 2 records.\n");
  // Notes alone are listed and fail nothing: a nightly check alerts on damage only.
  WriteBytes(bank, BytesOf({LiveAccount("JOHN SMITH", "200101"), LiveAccount("The Wanderer")}));
  RunResult noted = RunHordList({"--check", bank});
  EXPECT_EQ(noted.exit_code, 0);
  EXPECT_NE(noted.output.find("Record 2: note: name \"The Wanderer\" has small letters"),
            std::string::npos)
      << noted.output;
  EXPECT_NE(noted.output.find(": 1 finding (0 damage, 1 note) in 2 records.\n"), std::string::npos)
      << noted.output;
  WriteBytes(bank, BytesOf(HostileRecords()));
  RunResult dirty = RunHordList({"--check", bank});
  // One damaged record is enough for exit code 1, however many notes stand beside it.
  EXPECT_EQ(dirty.exit_code, 1);
  EXPECT_NE(dirty.output.find("Record 3: damage: name length byte 255 is above 25\n"),
            std::string::npos);
  EXPECT_NE(dirty.output.find("Record 7: note: TimeUsed is negative (-1, reads as 0)\n"),
            std::string::npos);
}

// Today as a stored date, for accounts a purge must keep.
std::string TodayStored() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[8];
  // Six digits and the closing NUL take 7 of the 8 bytes. 30 November 2025 gives "251130".
  std::strftime(text, sizeof text, "%y%m%d", &local);
  return text;
}

TEST(HordListProgramTest, DiffOfABankAndItsBackupIsWhatTheSortDropped) {
  TempDir dir;
  const std::string bank = dir.File("HORD.DAT");
  // Dated today and with balances of 5 and 100, this account is dropped by neither /DAYS:365 nor
  // /ZERO. Its blank TimeUsed, negative BytesUsed and odd novice mode must not show up as
  // differences after the sort.
  AccountRecord tidied = LiveAccount("KEPT, TIDIED", TodayStored(), 5, 100);
  tidied.SetTimeUsed(AccountRecord::kBlank16);
  tidied.SetBytesUsed(-4);
  tidied.SetNoviceMode('x');
  // The sort drops IDLE for its date in 1990, ZERO for its balances, NO DATE for its blank date,
  // and both empty records. The two KEPT accounts stay.
  WriteBytes(bank, BytesOf({AccountRecord::Empty(), LiveAccount("IDLE", "900101"), tidied,
                            LiveAccount("ZERO", TodayStored(), 0, 0), AccountRecord::Empty(),
                            LiveAccount("NO DATE", "      "), LiveAccount("KEPT", TodayStored())}));
  // Must succeed before going on, since the sort makes the HORD.BAK that the diff below reads.
  ASSERT_EQ(testing::RunProgram(HORDSORT_PATH, {bank, "/DAYS:365", "/ZERO"}).exit_code, 0);
  RunResult same = RunHordList({"--diff", bank, bank});
  EXPECT_EQ(same.exit_code, 0);
  EXPECT_EQ(same.output, "");
  // Exit codes follow diff: 0 for no difference, 1 for differences. The removed accounts come in
  // the order of the backup, and the kept ones give no line although the sort may have moved them.
  RunResult dropped = RunHordList({"--diff", dir.File("HORD.BAK"), bank});
  EXPECT_EQ(dropped.exit_code, 1) << dropped.errors;
  EXPECT_EQ(dropped.output, "- IDLE\n- ZERO\n- NO DATE\n* empty records: 2 -> 0\n");
  EXPECT_EQ(dropped.errors, "");
  RunResult json = RunHordList({"--json", "--diff", dir.File("HORD.BAK"), bank});
  EXPECT_EQ(json.exit_code, 1);
  EXPECT_EQ(json.output.substr(0, json.output.find('\n')),
            "{\"change\":\"removed\",\"name\":\"IDLE\"}");
}

TEST(HordListProgramTest, DiffTroubleIsTwo) {
  TempDir dir;
  const std::string bank = dir.File("HORD.DAT");
  WriteBytes(bank, BytesOf({LiveAccount("JOHN SMITH")}));
  RunResult missing = RunHordList({"--diff", dir.File("HORD.BAK"), bank});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_EQ(missing.errors,
            "Runtime error 2 at open of " + dir.File("HORD.BAK") + " (file not found).\n");
  // A folder is refused with 2 here, while a plain listing of a folder ends with 1. For --diff, 1
  // already means that the banks differ, and a script must be able to tell the two apart.
  RunResult folder = RunHordList({"--diff", bank, dir.path()});
  EXPECT_EQ(folder.exit_code, 2);
  EXPECT_EQ(folder.errors,
            "Refused: " + dir.path() + " is not a regular file. Nothing was read.\n");
  // A wrong command line gives 99: --diff needs two banks, and it goes with --json but not with
  // --csv.
  EXPECT_EQ(RunHordList({"--diff", bank}).exit_code, 99);
  EXPECT_EQ(RunHordList({"--diff", "--csv", bank, bank}).exit_code, 99);
}

TEST(HordListProgramTest, CommandLineAndFileRefusals) {
  TempDir dir;
  std::string bank = dir.File("HORD.DAT");
  WriteBytes(bank, BytesOf({LiveAccount("JOHN SMITH")}));
  for (const char* help : {"--help", "-h", "-?", "/?"}) {
    RunResult run = RunHordList({help});
    EXPECT_EQ(run.exit_code, 0) << help;
    // rfind from position 0 tests whether the text starts with the words, without searching the
    // rest.
    EXPECT_EQ(run.output.rfind("Usage: HordList", 0), 0u) << help;
  }
  for (const char* version : {"--version", "-V"}) {
    RunResult run = RunHordList({version});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output.rfind("HordList ", 0), 0u);
  }
  // The exit code tells the kind of failure: 99 for the command line, 2 for a file that is not
  // found, 3 for a missing folder on the path, 1 for something that is not a regular file.
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string first_line;
  } cases[] = {
      {{"--bogus", bank}, 99, "HordList: unknown option --bogus."},
      {{}, 99, "HordList: no data bank named."},
      {{"--csv", "--json", bank},
       99,
       "HordList: choose one of --csv, --json, --check, --forecast and --diff."},
      {{"--with-passwords", bank},
       99,
       "HordList: --with-passwords goes with --csv, --json or --diff."},
      {{"--check", "--with-passwords", bank},
       99,
       "HordList: --with-passwords goes with --csv, --json or --diff."},
      {{"--keep", dir.File("keep.txt"), bank}, 99, "HordList: --keep goes with --forecast."},
      {{bank, "--forecast", "--keep"},
       99,
       "HordList: --keep names the file of names to keep: --keep FILE."},
      {{"--forecast", "--keep", dir.File("keep.txt"), bank},
       2,
       "Runtime error 2 at open of " + dir.File("keep.txt")},
      {{dir.File("missing.dat")}, 2, "Runtime error 2 at open of " + dir.File("missing.dat")},
      {{dir.File("nodir/HORD.DAT")}, 3, "Runtime error 3 at open of " + dir.File("nodir/HORD.DAT")},
      {{dir.path()}, 1, "Refused: " + dir.path() + " is not a regular file. Nothing was read."},
  };
  for (const Case& c : cases) {
    RunResult run = RunHordList(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.first_line;
    // Compared up to the length of `first_line`, so a case may give just the start of the message
    // and whatever follows is left open.
    EXPECT_EQ(run.errors.substr(0, c.first_line.size()), c.first_line);
    // Everything of a failed run goes to standard error.
    std::string shell_arguments;
    // Single quotes carry each argument through the shell unchanged. This works as long as no
    // argument contains a single quote itself.
    for (const std::string& a : c.arguments) shell_arguments += "'" + a + "' ";
    EXPECT_EQ(OutputOnly(shell_arguments).output, "") << c.first_line;
  }
  std::string fifo = dir.File("FIFO.DAT");
  // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here. A
  // program that opened it that way would hang this test instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  RunResult run = RunHordList({fifo});  // refused at once, never waiting for a writer
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.errors, "Refused: " + fifo + " is not a regular file. Nothing was read.\n");
  // 32768 is one more than a signed 16-bit number can hold. Empty records give no findings, so the
  // exit code 1 comes from their number and not from damage.
  std::vector<AccountRecord> too_many(32768, AccountRecord::Empty());
  WriteBytes(bank, BytesOf(too_many));
  EXPECT_EQ(RunHordList({"--check", bank}).exit_code, 1);
}

// The forecast's row for a setting is what HordSort reports with it, the keep list too.
// The manual page's --where examples, typed as a sysop types them into a shell.
TEST(HordListProgramTest, WhereAsTheManualPageQuotesIt) {
  TempDir dir;
  const std::string bank = dir.File("HORD.DAT");
  // The two accounts lie on opposite sides of each condition below: 150 and 20 around a balance of
  // 100, November 2025 and January 2026 around the date. A filter that passed everything or
  // nothing would fail.
  WriteBytes(bank, BytesOf({LiveAccount("JOHN SMITH", "251130", 150),
                            LiveAccount("MARY JONES", "260102", 20)}));
  // The single quotes are part of the case: unquoted, the shell would take < and > as
  // redirections. The small letters of "jones" must find MARY JONES.
  const std::pair<const char*, const char*> cases[] = {
      {"--where 'time_balance>=100'", "JOHN SMITH"},
      {"--where 'last_on_date<2026-01-01'", "JOHN SMITH"},
      {"--where 'name~*SMITH'", "JOHN SMITH"},
      {"--csv --where 'name~*jones'", "MARY JONES"},
  };
  for (const auto& [arguments, listed] : cases) {
    const RunResult run = OutputOnly(std::string(arguments) + " " + bank);
    EXPECT_EQ(run.exit_code, 0) << arguments;
    EXPECT_NE(run.output.find(listed), std::string::npos) << arguments << run.output;
    // The other account must be absent, so listing the whole bank does not pass.
    EXPECT_EQ(run.output.find(std::string(listed) == "JOHN SMITH" ? "MARY JONES" : "JOHN SMITH"),
              std::string::npos)
        << arguments << run.output;
  }
  EXPECT_EQ(testing::SnapshotFolder(dir.path()).size(), 1u);  // no ">" took a file
  // Given without a shell, so the swapped operator reaches the program as typed. It must be
  // refused and not read as >=.
  const RunResult refused = RunHordList({"--where", "time_balance=>100", bank});
  EXPECT_EQ(refused.exit_code, 99);
  EXPECT_NE(refused.errors.find("unknown operator =>"), std::string::npos) << refused.errors;
  EXPECT_EQ(refused.output, "");
}

TEST(HordListProgramTest, ForecastWithAKeepListAgreesWithHordSort) {
  TempDir dir;
  std::string bank = dir.File("HORD.DAT");
  const std::time_t now = std::time(nullptr);
  // Days are taken as 86400 seconds, so a clock change may move a date by one. The ages used, 1,
  // 2, 400 and 800 days, lie far enough from the limit of 365 for that to change no count.
  auto days_ago = [&](int days) {
    std::time_t when = now - static_cast<std::time_t>(days) * 86400;
    std::tm local;
    ::localtime_r(&when, &local);
    char text[16];
    std::strftime(text, sizeof text, "%y%m%d", &local);
    return std::string(text);
  };
  // SYSOP, CO SYSOP and The Wanderer would each be purged for age, balance or a blank date and
  // stay because of the keep list. IDLE and BROKE are not on it and go; ACTIVE stays by itself.
  WriteBytes(bank,
             BytesOf({LiveAccount("SYSOP", days_ago(800), 0, 0), AccountRecord::Empty(),
                      LiveAccount("CO SYSOP", "      "), LiveAccount("IDLE", days_ago(400)),
                      LiveAccount("BROKE", days_ago(2), 0, 0), LiveAccount("ACTIVE", days_ago(1)),
                      LiveAccount("The Wanderer", days_ago(800))}));
  // Found as stored whatever the case; "*" finds no account, though the bank has a deleted record.
  testing::WriteText(dir.File("keep.txt"), "sysop\nco sysop\nTHE WANDERER\n*\n");
  // The file was written as keep.txt and is asked for in capitals. The report names it as typed.
  RunResult forecast = RunHordList({"--forecast", "--keep", dir.File("KEEP.TXT"), bank});
  ASSERT_EQ(forecast.exit_code, 0) << forecast.errors;
  EXPECT_NE(forecast.output.find("by the keep list " + dir.File("KEEP.TXT") +
                                 ": 3 of its 4 names are accounts here."),
            std::string::npos)
      << forecast.output;
  const size_t row = forecast.output.find("  /DAYS:365 /ZERO ");
  // Without this stop a missing row would go unnoticed: npos + 19 wraps around to 18, and the
  // numbers would be read from unrelated text near the start.
  ASSERT_NE(row, std::string::npos);
  std::istringstream counts(forecast.output.substr(row + 19));
  int purged, deleted, idle, zero, kept;
  counts >> purged >> deleted >> idle >> zero >> kept;
  // The 7 records split into 3 purged and 4 kept. The 3 are one deleted record, IDLE and BROKE;
  // the 4 are the three on the keep list and ACTIVE.
  EXPECT_EQ(std::vector<int>({purged, deleted, idle, zero, kept}),
            std::vector<int>({3, 1, 1, 1, 4}));

  RunResult sort = testing::RunProgram(
      HORDSORT_PATH, {bank, "/DAYS:365", "/ZERO", "/KEEP:" + dir.File("keep.txt"), "/TEST"});
  ASSERT_EQ(sort.exit_code, 0) << sort.errors;
  // The expected lines are built from the numbers read out of the forecast, which ties the two
  // programs to each other.
  for (const std::string& line : {"Total Records Sorted: " + std::to_string(kept),
                                  "Records that were deleted: " + std::to_string(deleted),
                                  "Old Records Purged: " + std::to_string(idle),
                                  "Zero Balance records Purged: " + std::to_string(zero),
                                  std::string("Records kept by /KEEP list: 3")}) {
    // The newline belongs to the search: without it "Purged: 1" would also be found in "Purged:
    // 12".
    EXPECT_NE(sort.output.find(line + "\n"), std::string::npos) << line << "\n" << sort.output;
  }
}

}  // namespace
}  // namespace hord
