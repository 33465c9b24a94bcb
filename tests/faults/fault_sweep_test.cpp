// Every writing operation, with each of its file calls failed in turn. An operation is run once
// to count its calls and to learn the files it leaves; then, for every call N, it is run again
// from the same start with call N failing (EIO, ENOSPC, EINTR, a short write) and with the
// power cut at N. Afterwards each door file must hold its old bytes or its new ones, never
// anything else; a run that said it succeeded must have left the new ones; and a run on the
// real file system must complete and leave the very names a clean run leaves. A power cut
// right after a clean run must leave the new files too: a sync missing shows there; and a run
// whose sync of a file or a folder failed must not say it succeeded.
//
// To sweep a new operation, add one row to `Operations()`.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "account_text/record_text.h"
#include "bank/account_edit_buffer.h"
#include "bank/data_bank.h"
#include "bank/dates.h"
#include "doorfiles/config_file.h"
#include "doorfiles/rebuild_summary.h"
#include "doorfiles/security_record.h"
#include "doorfiles/security_table.h"
#include "doorfiles/summary_table.h"
#include "dos/dos_files.h"
#include "edit/edit_run.h"
#include "list/exports.h"
#include "maint/conversion/record_conversion.h"
#include "maint/demo/demo_folder.h"
#include "platform/clock.h"
#include "platform/files/real_file_system.h"
#include "platform/host.h"
#include "platform/refusal.h"
#include "sort/sort_command.h"
#include "tests/faults/shared_host.h"
#include "tests/maint/conversion/foreign_accounts.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace hord {
namespace {

using testing::Fault;
using testing::FaultyFileSystem;
using testing::LiveAccount;
using testing::TempDir;
using testing::WriteBytes;
using testing::WriteRecords;
using testing::WriteText;

// One run of an operation: a host of a fake clock on the file system given, whose error lines
// count as a reported failure, as an exception or the operation's own answer does.
class OperationRun {
 public:
  // Runs in the folder, as the door's names in a configuration are taken from the current one.
  OperationRun(FileSystem& files, std::string folder)
      : folder_(std::move(folder)), host_(clock_, lines_, errors_, files) {
    if (::chdir(folder_.c_str()) != 0) ADD_FAILURE() << "cannot enter " << folder_;
  }
  ~OperationRun() { (void)!::chdir(kept_folder_.c_str()); }

  Host& host() { return host_; }
  std::string In(const char* name) const { return folder_ + "/" + name; }
  FileName Name(const char* name) const { return FileName::FromHost(In(name)); }
  bool SaidNothingWrong() const { return errors_.text.empty(); }

 private:
  std::string kept_folder_ = std::filesystem::current_path().string();
  std::string folder_;
  FakeClock clock_{LocalTime{2024, 3, 15, 2, 30}};
  testing::CapturingSink lines_;
  testing::CapturingSink errors_;
  Host host_;
};

struct Operation {
  const char* name;
  std::vector<const char*> door_files;  // each old or new after any failure
  // Written where they are, so a failure may leave them part done: the failure is said, and
  // a rerun makes them what a clean run makes.
  std::vector<const char*> in_place;
  std::function<void(const std::string& folder)> set_up;
  // True when the operation said it succeeded.
  std::function<bool(OperationRun& run)> run;
  // Also on the disk once the operation says it is done, and after a rerun as a clean run
  // leaves them (the purge record with no account twice and none lost).
  std::vector<const char*> also_synced = {};
  // Names a failure may leave in the place of others, which a rerun does not put right: not
  // counted among the names left.
  std::vector<const char*> may_be_left = {};
  // The files written in place hold records of this size, each of which is the old one or the
  // new one after any failure (0: no such promise).
  size_t whole_records = 0;
  // Backups and the door file each keeps: a run that did not replace the door file leaves the
  // backup as it was, and after the rerun it holds the door file as it was before the last
  // replacement that happened.
  std::vector<std::pair<const char*, const char*>> backups = {};
  // An operation of many hundred calls made of pieces that have rows of their own is swept
  // with one error and the power cut only, which its own steps are for.
  bool every_fault = true;
  // A kill between two steps that cannot be made one (the in-place delete's write and its cut
  // to length, which leaves the last entry twice) is a window the guide names: not swept.
  bool kill_window = false;
};

class CountOnly : public ConversionProgress {
  void Started() override {}
  void Count(int32_t) override {}
};

const char kConfig[] =
    "HANDSHAKE\r\nHORD.DAT\r\nHORD.TBL\r\nHORDW\r\nHORDC\r\nHORDHLP\r\nY\r\nY\r\nY\r\nHORD.SUM\r\n";
const char kSummary[] = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n";

void WriteBank(const std::string& folder) {
  WriteRecords(folder + "/HORD.DAT", {AccountRecord::Empty(), LiveAccount("ZED ADAMS", "240301", 5),
                                      LiveAccount("OLD TIMER", "200101"), AccountRecord::Empty(),
                                      LiveAccount("ANN BAKER", "240310", 7)});
}

// Last night's backup beside the bank, which only a replacement may take the place of.
void WriteBankAndBackup(const std::string& folder) {
  WriteBank(folder);
  WriteRecords(folder + "/HORD.BAK", {LiveAccount("LAST NIGHT", "240101", 1)});
}

// A purge of more than two of the purge record's blocks, after an account purged earlier: a kill
// between two of its writes leaves the first of them at the purge record's end.
void WriteBankOfABigPurge(const std::string& folder) {
  std::vector<AccountRecord> records;
  for (int i = 0; i < 1100; ++i)
    records.push_back(LiveAccount("IDLE " + std::to_string(i), "200101"));
  records.push_back(LiveAccount("ANN BAKER", "240310", 7));
  WriteRecords(folder + "/HORD.DAT", records);
  WriteRecords(folder + "/HORD.PRG", {LiveAccount("GONE AWAY", "190101", 9)});
}

// File systems without renameat2's swap (NFS, SMB), or without links too (exFAT, msdos).
class WithoutExchange : public FileSystemWrapper {
 public:
  WithoutExchange(FileSystem& target, bool links) : FileSystemWrapper(target), links_(links) {}
  FileResult Exchange(const std::string&, const std::string&) override {
    return FileResult::Failed(EINVAL);
  }
  FileResult Link(const std::string& from, const std::string& to) override {
    return links_ ? target().Link(from, to) : FileResult::Failed(EPERM);
  }

 private:
  bool links_;
};

bool SortWithout(OperationRun& run, bool links) {
  WithoutExchange files(run.host().files(), links);
  Host host(run.host().clock(), run.host().out(), run.host().err(), files);
  return RunHordSort(host, {run.In("HORD.DAT"), "/DAYS:365"}) == 0;
}

// An account purged earlier, to be restored.
void WriteBankAndPurged(const std::string& folder) {
  WriteBank(folder);
  WriteRecords(folder + "/HORD.PRG", {LiveAccount("GONE AWAY", "230101", 9)});
}

// A restore that finds the account in the bank already has done what it is for: a rerun of
// one that succeeded is told so.
bool Restore(OperationRun& run) {
  try {
    return RunHordSort(run.host(), {run.In("HORD.DAT"), "/RESTORE:GONE AWAY"}) == 0;
  } catch (const Refusal& refusal) {
    return std::string(refusal.what()).find("is already in") != std::string::npos;
  }
}

void WriteDoorFiles(const std::string& folder) {
  WriteBank(folder);
  WriteText(folder + "/HORD.CFG", kConfig);
  WriteText(folder + "/HORD.SUM", kSummary);
}

// The door files, one of them with a second name, so that it cannot be replaced.
std::function<void(const std::string&)> DoorFilesLinking(const char* name) {
  return [name](const std::string& folder) {
    WriteDoorFiles(folder);
    std::filesystem::create_hard_link(folder + "/" + name, folder + "/HORD.LNK");
  };
}

bool SaveConfiguration(OperationRun& run) {
  DosFiles files(run.host());
  ConfigFile config(files, run.Name("HORD.CFG"));
  config.lines()[kSummaryTableFile] = "TOTALS.SUM";
  return config.Save() == DoorFileOutcome::kDone;
}

// Penalized time made 77 (the text grows), or every total made 0 (it shrinks).
bool SaveSummary(OperationRun& run, bool zeros) {
  SummaryTable table(run.host(), run.Name("HORD.SUM"));
  if (zeros) {
    table.Totals().fill(0);
  } else {
    table.Totals()[kPenalizedTime] = 77;
  }
  return table.Save() == DoorFileOutcome::kDone;
}

std::vector<uint8_t> SecurityTableOf(uint8_t marker, size_t record_size, int records) {
  std::vector<uint8_t> bytes(record_size * static_cast<size_t>(records), 0);
  for (int i = 0; i < records; ++i) bytes[static_cast<size_t>(i) * record_size] = marker;
  return bytes;
}

// Levels 5, 10, 10, 20, 0, each entry told apart by its time balance, so that every exchange of
// the sort moves bytes; with a second name for the table when `link` is given.
void WriteUnsortedTable(const std::string& folder, const char* link = nullptr) {
  std::vector<SecurityRecord> records;
  int16_t balance = 100;
  for (int16_t level : {5, 10, 10, 20, 0}) {
    SecurityRecord& record = records.emplace_back();
    record.SetLevel(level);
    record.SetMaxTimeBalance(balance++);
  }
  WriteBytes(folder + "/HORD.TBL", testing::BytesOf(records));
  if (link != nullptr) std::filesystem::create_hard_link(folder + "/HORD.TBL", folder + "/" + link);
}

// Adds the account, unless a run before has.
bool AddAccount(OperationRun& run, const std::string& name) {
  DataBank bank(run.host().files(), run.Name("HORD.DAT"));
  if (bank.FindByName(name)) return true;
  return bank.AddAccount(name) == RecordWrite::kWritten;
}

// Deletes the entry of level 20, unless a run before has.
bool DeleteLevel20(OperationRun& run) {
  SecurityTable table(run.host(), run.Name("HORD.TBL"));
  if (!table.FindLevel(20)) return true;
  table.ReadCurrent();
  return table.DeleteEntry();
}

bool Convert(OperationRun& run, ConversionKind kind) {
  DosFiles files(run.host());
  CountOnly progress;
  ConversionResult result =
      ConvertRecords(files, kind, run.Name("HORD.DAT"), run.Name("OLD.DAT"), progress);
  return !result.foreign_file_failed;
}

// What an export writes.
struct ExportText : TextSink {
  std::string text;
  void Write(std::string_view cp437) override { text += cp437; }
  void WriteUtf8(std::string_view utf8) override { text += utf8; }
};

void ExportTo(const std::string& bank, const std::string& csv) {
  FakeClock clock{LocalTime{2024, 3, 15, 2, 30}};
  DateUnit dates(clock);
  DateReader reader(dates);
  RealFileSystem real;
  ExportText text;
  WriteExport(real, ExportFormat::kCsv, bank, false, reader, text);
  WriteText(csv, text.text);
}

// The bank, its export as BEFORE.csv, and AFTER.csv: two accounts changed, and a new account
// (its row without a record number) that goes into the free record.
void WriteBankAndExports(const std::string& folder) {
  const std::string bank = folder + "/HORD.DAT";
  AccountRecord zed = LiveAccount("ZED ADAMS", "240301", 100);
  zed.SetNoviceMode('N');
  WriteRecords(bank, {AccountRecord::Empty(), zed, LiveAccount("OLD TIMER", "200101"),
                      AccountRecord::Empty(), LiveAccount("ANN BAKER", "240310", 100),
                      LiveAccount("NEW CALLER", "240314", 9)});
  ExportTo(bank, folder + "/AFTER.csv");
  std::string after = testing::ReadText(folder + "/AFTER.csv");
  after.replace(after.rfind("\r\n6,") + 2, 1, "");
  WriteText(folder + "/AFTER.csv", after);
  WriteBank(folder);
  ExportTo(bank, folder + "/BEFORE.csv");
}

std::vector<Operation> Operations() {
  return {
      {"HordSort",
       {"HORD.DAT"},
       {},
       WriteBankAndBackup,
       [](OperationRun& run) {
         return RunHordSort(run.host(), {run.In("HORD.DAT"), "/DAYS:365"}) == 0;
       },
       {"HORD.PRG"},
       {},
       0,
       {{"HORD.BAK", "HORD.DAT"}}},
      {"HordSort of a purge of many blocks",
       {"HORD.DAT"},
       {},
       WriteBankOfABigPurge,
       [](OperationRun& run) {
         return RunHordSort(run.host(), {run.In("HORD.DAT"), "/DAYS:365"}) == 0;
       },
       {"HORD.PRG"},
       {},
       0,
       {},
       /*every_fault=*/false},
      {"HordSort without the swap",
       {"HORD.DAT"},
       {},
       WriteBankAndBackup,
       [](OperationRun& run) { return SortWithout(run, true); },
       {"HORD.PRG"},
       {},
       0,
       {{"HORD.BAK", "HORD.DAT"}}},
      {"HordSort without the swap or links",
       {"HORD.DAT"},
       {},
       WriteBankAndBackup,
       [](OperationRun& run) { return SortWithout(run, false); },
       {"HORD.PRG"},
       {},
       0,
       {{"HORD.BAK", "HORD.DAT"}}},
      {"HordSort /RESTORE", {"HORD.DAT"}, {}, WriteBankAndPurged, Restore},
      {"HordSort /TEST",
       {"HORD.DAT"},
       {},
       WriteBank,
       [](OperationRun& run) {
         return RunHordSort(run.host(), {run.In("HORD.DAT"), "/DAYS:365", "/TEST"}) == 0;
       }},
      {"HordSM /SUMARY",
       {"HORD.SUM"},
       {},
       WriteDoorFiles,
       [](OperationRun& run) {
         DosFiles files(run.host());
         return RunBatchRebuild(run.host(), files, run.Name("HORD.CFG")) == 0;
       }},
      {"account save",
       {"HORD.DAT"},
       {},
       WriteBank,
       [](OperationRun& run) {
         DataBank bank(run.host().files(), run.Name("HORD.DAT"));
         if (!bank.FindByName("ANN BAKER")) return false;
         bank.ReadCurrent();
         AccountEditBuffer edit(bank);
         bank.record().SetTimeBalance(600);
         edit.Settle();
         return edit.Save() == RecordWrite::kWritten;
       }},
      {"account add into a free record",
       {"HORD.DAT"},
       {},
       WriteBank,
       [](OperationRun& run) { return AddAccount(run, "NEW CALLER"); }},
      {"account add at the end",
       {"HORD.DAT"},
       {},
       [](const std::string& folder) {
         WriteRecords(folder + "/HORD.DAT",
                      {AccountRecord::Empty(), LiveAccount("ZED ADAMS", "240301", 5)});
       },
       [](OperationRun& run) { return AddAccount(run, "NEW CALLER"); }},
      {"account delete",
       {"HORD.DAT"},
       {},
       WriteBank,
       [](OperationRun& run) {
         DataBank bank(run.host().files(), run.Name("HORD.DAT"));
         if (!bank.FindByName("ANN BAKER")) return true;  // a run before deleted it
         return bank.DeleteCurrent() == RecordWrite::kWritten;
       }},
      {"configuration save", {"HORD.CFG"}, {}, WriteDoorFiles, SaveConfiguration},
      {"security table save",
       {"HORD.TBL"},
       {},
       [](const std::string& folder) {
         WriteBytes(folder + "/HORD.TBL",
                    SecurityTableOf(SecurityRecord::kMarker, SecurityRecord::kSize, 3));
       },
       [](OperationRun& run) {
         SecurityTable table(run.host(), run.Name("HORD.TBL"));
         table.Entry().max_time_balance = 300;
         table.WriteCurrent();
         return true;
       }},
      {"old security table conversion",
       {"HORD.TBL"},
       {},
       [](const std::string& folder) {
         WriteBytes(folder + "/HORD.TBL",
                    SecurityTableOf(SecurityRecord::kMarker22, SecurityRecord::kSize22, 3));
       },
       [](OperationRun& run) {
         SecurityTable table(run.host(), run.Name("HORD.TBL"));
         return true;
       },
       // The old table is the backup once the conversion is done, and after a rerun.
       {"HORD.TB$"}},
      {"security table sort",
       {"HORD.TBL"},
       {},
       [](const std::string& folder) { WriteUnsortedTable(folder); },
       [](OperationRun& run) {
         SecurityTable table(run.host(), run.Name("HORD.TBL"));
         table.SortByLevel();
         return true;
       }},
      {"security table delete",
       {"HORD.TBL"},
       {},
       [](const std::string& folder) { WriteUnsortedTable(folder); },
       DeleteLevel20},
      // A table of two names cannot be replaced: it is written over where it is.
      {"security table sort in place",
       {"HORD.TBL"},
       {},
       [](const std::string& folder) { WriteUnsortedTable(folder, "HORD.LNK"); },
       [](OperationRun& run) {
         SecurityTable table(run.host(), run.Name("HORD.TBL"));
         table.SortByLevel();
         return true;
       }},
      {"security table delete in place",
       {"HORD.TBL"},
       {},
       [](const std::string& folder) { WriteUnsortedTable(folder, "HORD.LNK"); },
       DeleteLevel20,
       {},
       {},
       0,
       {},
       true,
       /*kill_window=*/true},
      // A file of two names is written over where it is, in one write.
      {"configuration save in place",
       {"HORD.CFG"},
       {},
       DoorFilesLinking("HORD.CFG"),
       SaveConfiguration},
      {"summary save in place",
       {"HORD.SUM"},
       {},
       DoorFilesLinking("HORD.SUM"),
       [](OperationRun& run) { return SaveSummary(run, false); }},
      // Shorter than before: cut to length after the write, which a kill between leaves
      // with the old tail (the window the guide names).
      {"summary save in place, shorter",
       {"HORD.SUM"},
       {},
       DoorFilesLinking("HORD.SUM"),
       [](OperationRun& run) { return SaveSummary(run, true); },
       {},
       {},
       0,
       {},
       true,
       /*kill_window=*/true},
      {"summary save",
       {"HORD.SUM"},
       {},
       WriteDoorFiles,
       [](OperationRun& run) { return SaveSummary(run, false); }},
      {"Vaultex import",
       {},
       {"HORD.DAT"},
       [](const std::string& folder) {
         WriteBank(folder);
         WriteRecords(folder + "/OLD.DAT",
                      {testing::Vaultex("NEW ONE", 3), testing::Vaultex("NEW TWO", 4)});
       },
       [](OperationRun& run) { return Convert(run, ConversionKind::kImportVaultex); },
       {},
       {},
       AccountRecord::kSize},
      {"Vaultex import past the end",
       {},
       {"HORD.DAT"},
       [](const std::string& folder) {
         WriteRecords(folder + "/HORD.DAT",
                      {AccountRecord::Empty(), LiveAccount("ZED ADAMS", "240301", 5)});
         WriteRecords(folder + "/OLD.DAT",
                      {testing::Vaultex("NEW ONE", 3), testing::Vaultex("NEW TWO", 4),
                       testing::Vaultex("NEW THREE", 5)});
       },
       [](OperationRun& run) { return Convert(run, ConversionKind::kImportVaultex); },
       {},
       {},
       AccountRecord::kSize},
      {"Vaultex export",
       {"HORD.DAT"},
       {"OLD.DAT"},
       WriteBank,
       [](OperationRun& run) { return Convert(run, ConversionKind::kExportVaultex); }},
      {"Hord 2.a import",
       {},
       {"HORD.DAT"},
       [](const std::string& folder) {
         WriteBank(folder);
         WriteRecords(folder + "/OLD.DAT", {testing::Hord2a("NEW ONE", "PW", 3)});
       },
       [](OperationRun& run) { return Convert(run, ConversionKind::kImportHord2a); },
       {},
       {},
       AccountRecord::kSize},
      {"Hord 2.a export",
       {"HORD.DAT"},
       {"OLD.DAT"},
       WriteBank,
       [](OperationRun& run) { return Convert(run, ConversionKind::kExportHord2a); }},
      // Written where they are, unfinished until the last step says so: a rerun starts afresh.
      {"make_demo",
       {},
       {"HORD.CFG", "HORD.DAT", "HORD.TBL", "HORD.SUM", "HORDW", "HORDC", "HORDHLP"},
       [](const std::string&) {},
       [](OperationRun& run) {
         // As run-demo asks: a demo made before, and finished, is kept.
         if (testing::PathExists(run.In("HORD.CFG")) &&
             !testing::PathExists(run.In("DEMO.UNFINISHED"))) {
           return true;
         }
         DosFiles files(run.host());
         MakeDemoFolder(run.host(), files, run.In("."));
         return true;
       },
       {},
       {},
       0,
       {},
       /*every_fault=*/false},
      {"HordEdit of an export",
       {},
       {"HORD.DAT"},
       WriteBankAndExports,
       [](OperationRun& run) {
         return RunHordEdit(run.host(),
                            {run.In("HORD.DAT"), run.In("BEFORE.csv"), run.In("AFTER.csv")}) == 0;
       },
       {},
       {},
       AccountRecord::kSize},
      {"HordEdit set --where",
       {},
       {"HORD.DAT"},
       WriteBank,
       [](OperationRun& run) {
         return RunHordEdit(run.host(), {run.In("HORD.DAT"), "set", "--where", "deleted=false",
                                         "time_balance=100", "novice_mode=N"}) == 0;
       },
       {},
       {},
       AccountRecord::kSize},
      {"new data bank",
       {"HORD.DAT"},
       {},
       [](const std::string&) {},
       [](OperationRun& run) {
         // As the account editor and the conversions make it.
         DataBank bank(run.host().files(), run.Name("HORD.DAT"), EmptyBankPolicy::kAddEmptyRecord);
         return true;
       }},
      {"new security table",
       {"HORD.TBL"},
       {},
       [](const std::string&) {},
       [](OperationRun& run) {
         SecurityTable table(run.host(), run.Name("HORD.TBL"));
         return true;
       }},
  };
}

// The door files' bytes; a missing file has none.
using DoorState = std::map<std::string, std::optional<std::vector<uint8_t>>>;

DoorState FilesIn(const std::string& folder, const std::vector<const char*>& names) {
  DoorState state;
  for (const char* name : names) {
    const std::string path = folder + "/" + name;
    state[name] =
        testing::PathExists(path) ? std::optional(testing::ReadBytes(path)) : std::nullopt;
  }
  return state;
}

// The door files and those written in place.
DoorState WrittenFilesIn(const std::string& folder, const Operation& operation) {
  DoorState state = FilesIn(folder, operation.door_files);
  state.merge(FilesIn(folder, operation.in_place));
  return state;
}

// Runs the operation once from its start on `files`, watched for a power cut.
bool RunOnce(const Operation& operation, FaultyFileSystem& files, const std::string& folder) {
  files.Watch(folder);
  OperationRun run(files, folder);
  try {
    return operation.run(run) && run.SaidNothingWrong();
  } catch (...) {
    return false;  // a run-time error or a refusal: reported as the program reports it
  }
}

DoorState BackupsIn(const std::string& folder, const Operation& operation) {
  std::vector<const char*> names;
  for (const auto& [backup, door_file] : operation.backups) names.push_back(backup);
  return FilesIn(folder, names);
}

// True when a file of the folder holds `bytes`.
bool SomeFileHolds(const std::string& folder, const std::optional<std::vector<uint8_t>>& bytes) {
  for (const std::string& name : testing::Entries(folder)) {
    if (bytes && testing::ReadBytes(folder + "/" + name) == *bytes) return true;
  }
  return !bytes;
}

struct Reference {
  DoorState old_files;
  DoorState new_files;
  DoorState old_backups;
  DoorState also_synced;
  std::set<std::string> entries;  // what a clean run leaves in the folder
  int64_t calls = 0;
};

Reference CleanRun(const Operation& operation) {
  TempDir dir;
  operation.set_up(dir.path());
  Reference reference;
  reference.old_files = WrittenFilesIn(dir.path(), operation);
  reference.old_backups = BackupsIn(dir.path(), operation);
  RealFileSystem real;
  FaultyFileSystem counting(real);
  EXPECT_TRUE(RunOnce(operation, counting, dir.path())) << operation.name;
  reference.calls = counting.calls();
  reference.new_files = WrittenFilesIn(dir.path(), operation);
  reference.entries = testing::Entries(dir.path());
  const DoorState also_synced = FilesIn(dir.path(), operation.also_synced);
  reference.also_synced = also_synced;
  // The power goes right after the run said it was done: all of it must be on the disk.
  counting.LoseUnsynced();
  EXPECT_EQ(WrittenFilesIn(dir.path(), operation), reference.new_files)
      << operation.name << ": not all on the disk when it said it was done";
  EXPECT_EQ(FilesIn(dir.path(), operation.also_synced), also_synced)
      << operation.name << ": not all on the disk when it said it was done";
  for (const auto& [backup, door_file] : operation.backups) {
    EXPECT_EQ(FilesIn(dir.path(), {backup}).at(backup), reference.old_files.at(door_file))
        << operation.name << ": " << backup << " not on the disk when it said it was done";
  }
  return reference;
}

struct Injected {
  Fault fault;
  int error;
  const char* what;
  int failed_writes = 1;  // after a torn write
  // After a power cut, what was not synced is lost; a kill keeps it (the host still has it).
  bool loses_unsynced = true;
};

constexpr Injected kFaults[] = {
    {Fault::kError, EIO, "EIO"},
    {Fault::kError, ENOSPC, "ENOSPC"},
    {Fault::kError, EINTR, "EINTR"},
    {Fault::kShortWrite, 0, "a short write"},
    // Half a write, then a full disk for the rest and for the second try.
    {Fault::kTornWrite, ENOSPC, "a torn write", 2},
    {Fault::kPowerCut, 0, "a power cut"},
    // The program stops at the call: nothing after it is made, and nothing made is lost.
    {Fault::kPowerCut, 0, "a kill", 1, false},
};

// A file that was not there may be left empty: the programs take an empty data bank or
// security table as a missing one and give it its first record.
bool IsOld(const std::optional<std::vector<uint8_t>>& bytes,
           const std::optional<std::vector<uint8_t>>& old_bytes) {
  return bytes == old_bytes || (!old_bytes && bytes && bytes->empty());
}

// Each record of `bytes` is the one at its place in the old file or in the new.
void ExpectWholeRecords(const std::string& name, const std::vector<uint8_t>& bytes,
                        const std::optional<std::vector<uint8_t>>& old_bytes,
                        const std::optional<std::vector<uint8_t>>& new_bytes, size_t size,
                        const std::string& why) {
  auto record = [&](const std::optional<std::vector<uint8_t>>& file, size_t at) {
    if (!file || (at + 1) * size > file->size()) return std::vector<uint8_t>();
    return std::vector<uint8_t>(file->begin() + static_cast<std::ptrdiff_t>(at * size),
                                file->begin() + static_cast<std::ptrdiff_t>((at + 1) * size));
  };
  EXPECT_EQ(bytes.size() % size, 0u) << why << ": " << name << " ends in part of a record";
  for (size_t at = 0; at < bytes.size() / size; ++at) {
    const std::vector<uint8_t> now = record(bytes, at);
    EXPECT_TRUE(now == record(old_bytes, at) || now == record(new_bytes, at))
        << why << ": record " << at << " of " << name << " is neither the old nor the new one";
  }
}

void ExpectOldOrNew(const std::string& folder, const Operation& operation,
                    const Reference& reference, const std::string& why) {
  if (operation.whole_records > 0) {
    for (const auto& [name, bytes] : FilesIn(folder, operation.in_place)) {
      if (!bytes) continue;
      ExpectWholeRecords(name, *bytes, reference.old_files.at(name), reference.new_files.at(name),
                         operation.whole_records, why);
    }
  }
  for (const auto& [name, bytes] : FilesIn(folder, operation.door_files)) {
    EXPECT_TRUE(IsOld(bytes, reference.old_files.at(name)) || bytes == reference.new_files.at(name))
        << why << ": " << name << " is neither the old nor the new file";
  }
}

void Sweep(const Operation& operation) {
  const Reference reference = CleanRun(operation);
  ASSERT_GT(reference.calls, 0) << operation.name;
  for (const Injected& injected : kFaults) {
    if (!operation.every_fault && injected.fault != Fault::kPowerCut && injected.error != EIO) {
      continue;
    }
    if (operation.kill_window && !injected.loses_unsynced) continue;
    for (int64_t call = 1; call <= reference.calls; ++call) {
      const std::string why =
          std::string(operation.name) + ", " + injected.what + " at call " + std::to_string(call);
      TempDir dir;
      operation.set_up(dir.path());
      RealFileSystem real;
      FaultyFileSystem faulty(real);
      faulty.Arm(injected.fault, call, injected.error, injected.failed_writes);
      const bool said_success = RunOnce(operation, faulty, dir.path());
      if (faulty.power_cut() && injected.loses_unsynced) faulty.LoseUnsynced();
      ExpectOldOrNew(dir.path(), operation, reference, why);
      // What a failed sync was to keep may be lost at the next power cut: never a success.
      // (EINTR is the host's to retry.)
      if (faulty.struck_sync() && injected.error != EINTR) {
        EXPECT_FALSE(said_success) << why << ": a failed sync was taken for success";
      }
      if (said_success && !faulty.power_cut()) {
        EXPECT_EQ(WrittenFilesIn(dir.path(), operation), reference.new_files)
            << why << ": said it succeeded, and did not";
      }
      // Last night's backup goes only for a replacement that happened, and the file replaced
      // is then on the disk still: at the backup's name, or where a rerun finds it.
      const DoorState before_rerun = FilesIn(dir.path(), operation.door_files);
      for (const auto& [backup, door_file] : operation.backups) {
        if (before_rerun.at(door_file) != reference.old_files.at(door_file)) {
          EXPECT_TRUE(SomeFileHolds(dir.path(), reference.old_files.at(door_file)))
              << why << ": " << door_file << " was replaced and its old bytes are in no file";
          continue;
        }
        EXPECT_EQ(FilesIn(dir.path(), {backup}),
                  DoorState({{backup, reference.old_backups.at(backup)}}))
            << why << ": " << backup << " was lost, and " << door_file << " not replaced";
      }
      // The operator runs it again on a sound disk: it completes, makes the files a clean run
      // makes, and leaves no stray file.
      FaultyFileSystem rerun(real);
      EXPECT_TRUE(RunOnce(operation, rerun, dir.path())) << why << ": the rerun failed";
      EXPECT_EQ(WrittenFilesIn(dir.path(), operation), reference.new_files)
          << why << ": the rerun did not repair the files";
      EXPECT_EQ(FilesIn(dir.path(), operation.also_synced), reference.also_synced)
          << why << ": the rerun left other files than a clean run leaves";
      for (const auto& [backup, door_file] : operation.backups) {
        const auto now = FilesIn(dir.path(), {backup}).at(backup);
        EXPECT_TRUE(now == reference.old_files.at(door_file) || now == before_rerun.at(door_file))
            << why << ": " << backup << " is not " << door_file
            << " as it was before the last replacement";
      }
      std::set<std::string> left = testing::Entries(dir.path());
      std::set<std::string> expected = reference.entries;
      for (const char* name : operation.may_be_left) {
        left.erase(name);
        expected.erase(name);
      }
      EXPECT_EQ(left, expected) << why << ": names left";
      if (::testing::Test::HasFailure()) return;  // one failing call says enough
    }
  }
}

// The operation by its name in failure messages.
void PrintTo(const Operation& operation, std::ostream* out) { *out << operation.name; }

class FaultSweepTest : public ::testing::TestWithParam<Operation> {};

TEST_P(FaultSweepTest, EveryCallFailedLeavesTheOldOrTheNewFiles) { Sweep(GetParam()); }

std::string NameOf(const ::testing::TestParamInfo<Operation>& info) {
  std::string name;
  for (char c : std::string(info.param.name)) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultSweepTest, ::testing::ValuesIn(Operations()), NameOf);

}  // namespace
}  // namespace hord
