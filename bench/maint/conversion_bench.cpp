// The four conversions over the largest data bank an import can fill (record 0 and 32,766
// accounts), side by side with `HordSort /SORTBUF:0` on a data bank of the same size; an export
// and an import whose configured bank name matches the disk only without regard to case, beside
// the same with matching case; and the Vaultex import run from its screen, its count shown as it
// goes, beside the bare import (target: within 1.05 times the bare one); and the Vaultex
// import beside its floor, the same opens without locks or syncs (target: within twice it).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bank/data_bank.h"
#include "console/console.h"
#include "doorfiles/config_file.h"
#include "dos/dos_files.h"
#include "dos/record_stream.h"
#include "maint/conversion/foreign_records.h"
#include "maint/conversion/record_conversion.h"
#include "maint/screens.h"
#include "platform/clock.h"
#include "platform/files/real_file_system.h"
#include "platform/files/typed_file.h"
#include "platform/host.h"
#include "platform/system_host.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/test_host.h"

extern char** environ;

namespace hord {
namespace {

RealFileSystem files;  // this host's: it holds no state

constexpr int32_t kAccounts = DataBank::kMaxRecords - 1;

DosFiles& Layer() {
  static SystemHost system(DefaultStartupSettings());
  static DosFiles files(system.host());
  return files;
}

class NoProgress : public ConversionProgress {
 public:
  void Started() override {}
  void Count(int32_t) override {}
};

class Folder {
 public:
  Folder() {
    std::string pattern = std::filesystem::temp_directory_path() / "hord-bench-cde-XXXXXX";
    path_ = ::mkdtemp(pattern.data());
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  std::string File(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

const Folder& Files() {
  static Folder folder;
  return folder;
}

template <typename Record>
void WriteFile(const std::string& path, int32_t count, Record (*make)(int32_t)) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(count) * Record::kSize);
  for (int32_t i = 0; i < count; ++i) {
    Record r = make(i);
    bytes.insert(bytes.end(), r.bytes().begin(), r.bytes().end());
  }
  std::filesystem::remove(path);  // a new file: no flush of an emptied one runs meanwhile
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

AccountRecord MakeAccount(int32_t i) {
  if (i == 0) return AccountRecord::Empty();
  AccountRecord r = AccountRecord::Empty();
  r.SetName("CALLER NUMBER " + std::to_string(i));
  r.SetPassword("PW" + std::to_string(i));
  r.SetTimeBalance(static_cast<int16_t>(i % 500));
  r.SetByteBalance(i * 37);
  r.SetDateField(AccountRecord::Date::kLastOn, "910107");
  return r;
}

VaultexRecord MakeVaultex(int32_t i) {
  VaultexRecord r = VaultexRecord::Blank();
  r.SetName("CALLER NUMBER " + std::to_string(i));
  r.SetTimeBalance(static_cast<int16_t>(i % 500));
  return r;
}

Hord2aRecord MakeHord2a(int32_t i) {
  Hord2aRecord r = Hord2aRecord::Blank();
  r.SetName("CALLER NUMBER " + std::to_string(i));
  r.SetPassword("PW" + std::to_string(i));
  r.SetTimeBalance(static_cast<int16_t>(i % 500));
  return r;
}

// The full bank the exports and HordSort start from.
const std::string& FullBank() {
  static const std::string path = [] {
    std::string p = Files().File("FULL.DAT");
    WriteFile(p, kAccounts + 1, &MakeAccount);
    return p;
  }();
  return path;
}

void Import(benchmark::State& state, ConversionKind kind) {
  const std::string foreign = Files().File("OLD.DAT");
  const std::string bank = Files().File("IMPORT.DAT");
  if (kind == ConversionKind::kImportVaultex) {
    WriteFile(foreign, kAccounts, &MakeVaultex);
  } else {
    WriteFile(foreign, kAccounts, &MakeHord2a);
  }
  NoProgress progress;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(bank);
    state.ResumeTiming();
    ConversionResult result = ConvertRecords(Layer(), kind, FileName::FromHost(bank),
                                             FileName::FromHost(foreign), progress);
    if (result.converted != kAccounts) state.SkipWithError("the import stopped short");
  }
}

// Every conversion and every HordSort run writes a new file in place of one removed first,
// outside the timing: an export over the last run's file would empty it in place, and ext4
// flushes a file emptied by truncation when it is closed, which the imports never pay.
void Export(benchmark::State& state, ConversionKind kind) {
  const std::string foreign = Files().File("NEW.DAT");
  NoProgress progress;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(foreign);
    state.ResumeTiming();
    ConversionResult result = ConvertRecords(Layer(), kind, FileName::FromHost(FullBank()),
                                             FileName::FromHost(foreign), progress);
    if (result.converted != kAccounts + 1) state.SkipWithError("the export stopped short");
  }
}

// Menu entry C, then A, with the names typed and the question answered, on the scripted
// terminal and the host's own clock, until "Strike Any Key" waits for a key the script lacks.
void BM_ImportVaultexOnScreen(benchmark::State& state) {
  WriteFile(Files().File("OLD.DAT"), kAccounts, &MakeVaultex);
  const std::string bank = Files().File("HORD.DAT");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(Files().File(""));
  SystemClock clock;
  testing::CapturingSink lines;
  Host host(clock, lines, lines, files);
  DosFiles files(host);
  ConfigFile config(files, FileName::FromHost("HORD.CFG"));
  size_t updates = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(bank);
    ScriptedTerminal terminal;
    terminal.PushText("AOLD.DAT\rHORD.DAT\ry");
    state.ResumeTiming();
    try {
      Console console(host, terminal);
      ConversionMenu(console, config, files);
    } catch (const ScriptExhausted&) {
    }
    updates = terminal.frames().size();
    if (DataBank(host.files(), FileName::FromHost(bank)).LastIndex() != kAccounts) {
      state.SkipWithError("the import stopped short");
    }
  }
  state.counters["terminal_updates"] = static_cast<double>(updates);
  std::filesystem::current_path(before);
}

// The floor of the Vaultex import: the same foreign reads and the same record built, and the
// data bank opened for each record as the import opens it (the typed file's open, with its
// checks), but neither lock nor sync: the record written and the file closed. The import
// should stay within twice this.
void BM_ImportVaultexFloor(benchmark::State& state) {
  const std::string foreign = Files().File("OLD.DAT");
  const std::string bank = Files().File("IMPORT.DAT");
  WriteFile(foreign, kAccounts, &MakeVaultex);
  for (auto _ : state) {
    state.PauseTiming();
    WriteFile(bank, 1, &MakeAccount);
    state.ResumeTiming();
    RecordStream stream(Layer(), FileName::FromHost(foreign), 100, VaultexRecord::kSize);
    TypedFile file(files, FileName::FromHost(bank), AccountRecord::kSize);
    file.SyncAtClose(false);
    int32_t index = 1;
    for (; !stream.AtEnd(); ++index) {
      VaultexRecord old;
      stream.Read(old.bytes().data());
      AccountRecord record = AccountRecord::Empty();
      record.SetName(old.Name());
      record.SetTimeBalance(old.TimeBalance());
      record.Normalise();
      file.Reset();
      file.Seek(index);
      file.Write(record.bytes().data());
      file.Close();
    }
    if (index != kAccounts + 1) state.SkipWithError("the floor stopped short");
  }
}

void BM_ImportVaultex(benchmark::State& state) { Import(state, ConversionKind::kImportVaultex); }
void BM_ExportVaultex(benchmark::State& state) { Export(state, ConversionKind::kExportVaultex); }
void BM_ImportHord2a(benchmark::State& state) { Import(state, ConversionKind::kImportHord2a); }
void BM_ExportHord2a(benchmark::State& state) { Export(state, ConversionKind::kExportHord2a); }
BENCHMARK(BM_ImportVaultex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportVaultexFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportVaultexOnScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportVaultex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportHord2a)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportHord2a)->Unit(benchmark::kMillisecond)->UseRealTime();

// range(0) 1: the configuration says "CASE.DAT" and the disk holds "case.dat", as on a door
// folder copied from DOS; 0: both say "case.dat". An export reads the full bank, an import
// fills a bank that holds only its empty record.
void ByCase(benchmark::State& state, ConversionKind kind) {
  const bool differs = state.range(0) != 0;
  const std::string disk_name = Files().File("case.dat");
  const FileName configured = FileName::FromDos(Files().File(differs ? "CASE.DAT" : "case.dat"));
  const std::string foreign = Files().File(IsExport(kind) ? "NEWCASE.DAT" : "OLDCASE.DAT");
  if (IsExport(kind)) {
    std::filesystem::copy_file(FullBank(), disk_name,
                               std::filesystem::copy_options::overwrite_existing);
  } else {
    WriteFile(foreign, kAccounts, &MakeVaultex);
  }
  const int32_t expected = IsExport(kind) ? kAccounts + 1 : kAccounts;
  NoProgress progress;
  for (auto _ : state) {
    state.PauseTiming();
    if (IsExport(kind)) {
      std::filesystem::remove(foreign);
    } else {
      WriteFile(disk_name, 1, &MakeAccount);
    }
    state.ResumeTiming();
    ConversionResult result =
        ConvertRecords(Layer(), kind, configured, FileName::FromHost(foreign), progress);
    if (result.converted != expected) state.SkipWithError("the conversion stopped short");
  }
  std::filesystem::remove(disk_name);
  state.SetLabel(differs ? "name differs in case" : "name matches");
}

void BM_ExportVaultexByCase(benchmark::State& state) {
  ByCase(state, ConversionKind::kExportVaultex);
}
void BM_ImportVaultexByCase(benchmark::State& state) {
  ByCase(state, ConversionKind::kImportVaultex);
}
BENCHMARK(BM_ExportVaultexByCase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportVaultexByCase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// HordSort as the operator runs it, on a fresh copy of the same bank each time (a new file, no
// backup or work file beside it, as the conversions start); its output is dropped.
void BM_HordSortSortBuf0(benchmark::State& state) {
#ifdef HORD_SORT_PROGRAM
  const std::string bank = Files().File("SORT.DAT");
  std::string program = HORD_SORT_PROGRAM;
  std::string sortbuf = "/SORTBUF:0";
  char* argv[] = {program.data(), const_cast<char*>(bank.c_str()), sortbuf.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* name : {"SORT.DAT", "SORT.BAK", "SORT.$$$"}) {
      std::filesystem::remove(Files().File(name));
    }
    std::filesystem::copy_file(FullBank(), bank);
    state.ResumeTiming();
    pid_t pid;
    int status = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("HordSort did not run to its end");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
#else
  state.SkipWithError("HordSort is not built in this tree");
#endif
}
BENCHMARK(BM_HordSortSortBuf0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace hord
BENCHMARK_MAIN();
