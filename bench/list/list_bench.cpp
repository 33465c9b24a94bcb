// HordList --csv, --check and --forecast on a full data bank (32,767 records with realistic
// names and dates), each beside a plain read of the file in 64 KiB blocks, in two ways:
//   program     HordList run as a program beside the floor program, which is built and started
//               the same way, so both pay the same start-up;
//   in_process  the list functions beside a read loop in this process, start-up in neither.
// Each iteration runs both; the counters give wall times and their ratio. And --diff of the
// bank against a copy with one account in a hundred changed, beside cat(1) of both banks.
#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "account_text/record_text.h"
#include "bank/account_record.h"
#include "bank/dates.h"
#include "bench/timed_run.h"
#include "list/bank_check.h"
#include "list/exports.h"
#include "list/purge_forecast.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/real_file_system.h"
#include "tests/support/real_files.h"
#include "tests/support/test_host.h"

namespace hord {
namespace {

RealFileSystem files;  // this host's: it holds no state

constexpr int kRecords = 32767;

const char* const kFirstNames[] = {"JOHN",    "MARY",  "ROBERT", "PATRICIA", "MICHAEL",
                                   "LINDA",   "DAVID", "SUSAN",  "JAMES",    "KAREN",
                                   "RICHARD", "NANCY", "THOMAS", "LISA",     "PAUL"};
const char* const kLastNames[] = {"SMITH",  "JOHNSON", "WILLIAMS", "BROWN",  "JONES",
                                  "GARCIA", "MILLER",  "DAVIS",    "WILSON", "TAYLOR",
                                  "MOORE",  "WHITE",   "HARRIS",   "CLARK",  "YOUNG"};

struct Fixture {
  std::string folder;
  std::string bank;
  std::string changed_bank;  // the same accounts, one in a hundred with another TimeBalance
  Fixture() {
    char pattern[] = "/tmp/hord-list-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    folder = pattern;
    bank = folder + "/hord.dat";
    changed_bank = folder + "/changed.dat";
    std::mt19937 random(1990);
    std::ofstream out(bank, std::ios::binary);
    std::ofstream changed(changed_bank, std::ios::binary);
    for (int i = 0; i < kRecords; ++i) {
      AccountRecord r = AccountRecord::Empty();
      if (random() % 40 != 0) {  // one slot in forty is a deleted account
        std::string name = std::string(kFirstNames[random() % std::size(kFirstNames)]) + " " +
                           kLastNames[random() % std::size(kLastNames)] + " " + std::to_string(i);
        r.SetName(name.substr(0, 25));
        r.SetPassword("SECRET");
        r.SetTimeBalance(static_cast<int16_t>(random() % 500));
        r.SetByteBalance(static_cast<int32_t>(random() % 2'000'000));
        char date[16];
        std::snprintf(date, sizeof date, "%02d%02d%02d", static_cast<int>(19 + random() % 8),
                      static_cast<int>(1 + random() % 12), static_cast<int>(1 + random() % 28));
        r.SetDateField(AccountRecord::Date::kLastOn, random() % 50 == 0 ? "      " : date);
        r.SetDateField(AccountRecord::Date::kTimeStored, date);
      }
      out.write(reinterpret_cast<const char*>(r.bytes().data()), AccountRecord::kSize);
      if (i % 100 == 50) r.SetTimeBalance(static_cast<int16_t>(r.TimeBalance() + 1));
      changed.write(reinterpret_cast<const char*>(r.bytes().data()), AccountRecord::kSize);
    }
  }
  ~Fixture() { std::filesystem::remove_all(folder); }
};

const Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

// Wall time of the program with standard output thrown away. HordList --check exits 1 when it
// finds something; any other failure stops the benchmark.
double Spawn(const std::vector<std::string>& arguments) {
  bench::TimedRun run = bench::RunTimed(arguments);
  if (run.exit_code < 0 || run.exit_code > 1) std::abort();
  return run.seconds;
}

void ReportRatio(benchmark::State& state, double list_seconds, double floor_seconds) {
  double n = static_cast<double>(state.iterations());
  state.counters["hordlist_ms"] = list_seconds / n * 1000;
  state.counters["floor_ms"] = floor_seconds / n * 1000;
  state.counters["ratio"] = list_seconds / floor_seconds;
}

void BM_ProgramAgainstFloor(benchmark::State& state, const char* mode) {
  const Fixture& f = TheFixture();
  double list_seconds = 0, floor_seconds = 0;
  for (auto _ : state) {
    double floor = Spawn({LIST_FLOOR_PATH, f.bank});
    double list = Spawn({HORDLIST_PATH, mode, f.bank});
    state.SetIterationTime(list);
    list_seconds += list;
    floor_seconds += floor;
  }
  ReportRatio(state, list_seconds, floor_seconds);
}

// Keeps the size of what it is given, so no write is optimised away.
class CountingSink : public TextSink {
 public:
  void Write(std::string_view cp437) override { bytes_ += cp437.size(); }
  void WriteUtf8(std::string_view utf8) override { bytes_ += utf8.size(); }
  size_t bytes() const { return bytes_; }

 private:
  size_t bytes_ = 0;
};

size_t ReadInBlocks(const std::string& path) {
  FileDescriptor file = testing::OpenFile(path, O_RDONLY | O_CLOEXEC);
  std::vector<char> block(64 * 1024);
  size_t total = 0;
  for (FileResult got; (got = file.ReadFully(block.data(), block.size())).moved > 0;) {
    total += static_cast<size_t>(got.moved);
  }
  return total;
}

void RunMode(const std::string& mode, const std::string& bank, TextSink& out) {
  testing::TestHost test(LocalTime{2026, 3, 15, 12, 0, 0, 0});
  DateUnit dates(test.clock);
  DateReader reader(dates);
  if (mode == "--csv") {
    WriteExport(files, ExportFormat::kCsv, bank, false, reader, out);
  } else if (mode == "--check") {
    CheckBank(files, bank, reader, dates.TodayNumber(), out);
  } else {
    WriteForecast(files, bank, dates, KeepList(), out);
  }
}

double Seconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_InProcessAgainstFloor(benchmark::State& state, const char* mode) {
  const Fixture& f = TheFixture();
  double list_seconds = 0, floor_seconds = 0;
  CountingSink out;
  for (auto _ : state) {
    double floor = Seconds([&] { benchmark::DoNotOptimize(ReadInBlocks(f.bank)); });
    double list = Seconds([&] { RunMode(mode, f.bank, out); });
    state.SetIterationTime(list);
    list_seconds += list;
    floor_seconds += floor;
  }
  benchmark::DoNotOptimize(out.bytes());
  ReportRatio(state, list_seconds, floor_seconds);
}

// --diff of two full banks, one account in a hundred changed, beside cat of both.
void BM_DiffAgainstCat(benchmark::State& state) {
  const Fixture& f = TheFixture();
  double diff_seconds = 0, cat_seconds = 0;
  for (auto _ : state) {
    double cat = Spawn({"/bin/cat", f.bank, f.changed_bank});
    double diff = Spawn({HORDLIST_PATH, "--diff", f.bank, f.changed_bank});
    state.SetIterationTime(diff);
    diff_seconds += diff;
    cat_seconds += cat;
  }
  double n = static_cast<double>(state.iterations());
  state.counters["diff_ms"] = diff_seconds / n * 1000;
  state.counters["cat_ms"] = cat_seconds / n * 1000;
  state.counters["ratio"] = diff_seconds / cat_seconds;
}
BENCHMARK(BM_DiffAgainstCat)->UseManualTime()->Unit(benchmark::kMillisecond);

#define HORD_LIST_BENCHMARKS(mode, option)                  \
  BENCHMARK_CAPTURE(BM_ProgramAgainstFloor, mode, option)   \
      ->UseManualTime()                                     \
      ->Unit(benchmark::kMillisecond)                       \
      ->Iterations(40);                                     \
  BENCHMARK_CAPTURE(BM_InProcessAgainstFloor, mode, option) \
      ->UseManualTime()                                     \
      ->Unit(benchmark::kMillisecond)                       \
      ->Iterations(100)

HORD_LIST_BENCHMARKS(csv, "--csv");
HORD_LIST_BENCHMARKS(check, "--check");
HORD_LIST_BENCHMARKS(forecast, "--forecast");

}  // namespace
}  // namespace hord

BENCHMARK_MAIN();
