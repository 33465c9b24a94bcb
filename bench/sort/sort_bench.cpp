// HordSort on a full data bank (32,767 records with realistic names and dates), run as a
// program beside the floor program that makes only the file calls the sort cannot avoid, and
// beside cp plus sort(1) of the same keys. Each iteration runs all of them on a fresh copy of
// the data bank; the counters give wall times, their ratio, and peak resident memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bank/account_record.h"
#include "bank/dates.h"
#include "bench/timed_run.h"
#include "platform/clock.h"
#include "sort/sort_keys.h"

namespace hord {
namespace {

constexpr int kRecords = 32767;

const char* const kFirstNames[] = {
    "JOHN",  "MARY",   "ROBERT", "PATRICIA", "MICHAEL", "LINDA",   "WILLIAM", "BARBARA", "DAVID",
    "SUSAN", "JAMES",  "KAREN",  "RICHARD",  "NANCY",   "THOMAS",  "LISA",    "CHARLES", "BETTY",
    "MARK",  "SANDRA", "DONALD", "ASHLEY",   "STEVEN",  "DOROTHY", "PAUL",    "KIMBERLY"};
const char* const kLastNames[] = {
    "SMITH",     "JOHNSON",  "WILLIAMS",  "BROWN",   "JONES",    "GARCIA",   "MILLER",   "DAVIS",
    "RODRIGUEZ", "MARTINEZ", "HERNANDEZ", "LOPEZ",   "GONZALEZ", "WILSON",   "ANDERSON", "THOMAS",
    "TAYLOR",    "MOORE",    "JACKSON",   "MARTIN",  "LEE",      "PEREZ",    "THOMPSON", "WHITE",
    "HARRIS",    "SANCHEZ",  "CLARK",     "RAMIREZ", "LEWIS",    "ROBINSON", "WALKER",   "YOUNG"};

struct Fixture {
  std::string folder;
  std::string bank;
  std::string keys;
  std::vector<char> bank_bytes;

  Fixture() {
    char pattern[] = "/tmp/hord-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    folder = pattern;
    bank = folder + "/hord.dat";
    keys = folder + "/keys.txt";
    std::mt19937 random(1990);
    std::ofstream key_file(keys);
    SystemClock clock;
    DateUnit dates(clock);
    for (int i = 0; i < kRecords; ++i) {
      AccountRecord r = AccountRecord::Empty();
      if (random() % 40 != 0) {  // one slot in forty is a deleted account
        std::string name = kFirstNames[random() % std::size(kFirstNames)];
        if (random() % 6 == 0)
          name += std::string(" ") + kFirstNames[random() % std::size(kFirstNames)];
        name += std::string(" ") + kLastNames[random() % std::size(kLastNames)];
        r.SetName(name.substr(0, 25));
        r.SetPassword("SECRET");
        r.SetTimeBalance(static_cast<int16_t>(random() % 500));
        r.SetByteBalance(static_cast<int32_t>(random() % 2'000'000));
        std::string last_on = "      ";
        if (random() % 50 != 0) {
          CalendarDate d = DateOfDayNumber(DayNumberOf(1, 1, 2019) + random() % 2500);
          char text[16];
          std::snprintf(text, sizeof text, "%02d%02d%02d", d.year % 100, d.month, d.day);
          last_on = text;
        }
        r.SetDateField(AccountRecord::Date::kLastOn, last_on);
        key_file << BuildSortKey(SortOrder::kNameAscending, r.Name(), last_on,
                                 static_cast<int16_t>(i), dates)
                 << '\n';
      }
      bank_bytes.insert(bank_bytes.end(), r.bytes().begin(), r.bytes().end());
    }
  }
  ~Fixture() { std::filesystem::remove_all(folder); }

  // Every run starts from the same folder: a data bank written as a new file, no backup, no
  // work file. Rewriting the old bank by truncation would start ext4's flush of it on close, and
  // a work file left by the floor would cost HordSort an erase the floor never pays.
  void FreshBank() const {
    for (const char* name : {"/hord.BAK", "/hord.$$$", "/hord.dat"}) {
      std::filesystem::remove(folder + name);
    }
    std::ofstream(bank, std::ios::binary).write(bank_bytes.data(), bank_bytes.size());
  }
};

const Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

struct RunResult {
  double seconds;
  double peak_mib;
};

// Runs the program through peak_rss, with standard output thrown away.
RunResult Spawn(const std::vector<std::string>& arguments) {
  const std::string report = TheFixture().folder + "/peak.txt";
  std::vector<std::string> argv = {PEAK_RSS_PATH, report};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  bench::TimedRun run = bench::RunTimed(argv);
  if (run.exit_code != 0) std::abort();
  long peak_kib = 0;
  std::ifstream(report) >> peak_kib;
  return {run.seconds, peak_kib / 1024.0};
}

// HordSort and the floor, alternately on fresh copies, so that both see the same machine.
void BM_HordSortAgainstFloor(benchmark::State& state) {
  const Fixture& f = TheFixture();
  double sort_seconds = 0, floor_seconds = 0, sort_peak = 0, floor_peak = 0;
  for (auto _ : state) {
    f.FreshBank();
    RunResult floor =
        Spawn({SORT_FLOOR_PATH, f.bank, f.folder + "/hord.$$$", f.folder + "/hord.BAK"});
    f.FreshBank();
    RunResult sort = Spawn({HORDSORT_PATH, f.bank, "/SORTBUF:32767"});
    state.SetIterationTime(sort.seconds);
    sort_seconds += sort.seconds;
    floor_seconds += floor.seconds;
    sort_peak = std::max(sort_peak, sort.peak_mib);
    floor_peak = std::max(floor_peak, floor.peak_mib);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["hordsort_ms"] = sort_seconds / n * 1000;
  state.counters["floor_ms"] = floor_seconds / n * 1000;
  state.counters["ratio"] = sort_seconds / floor_seconds;
  state.counters["hordsort_peak_MiB"] = sort_peak;
  state.counters["floor_peak_MiB"] = floor_peak;
}
BENCHMARK(BM_HordSortAgainstFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// What a shell user would do instead: copy the data bank aside and sort the same keys.
void BM_CpPlusSort(benchmark::State& state) {
  const Fixture& f = TheFixture();
  std::string script = "cp '" + f.bank + "' '" + f.folder + "/hord.BAK' && LC_ALL=C sort -o '" +
                       f.folder + "/sorted.txt' '" + f.keys + "'";
  for (auto _ : state) {
    f.FreshBank();
    state.SetIterationTime(Spawn({"/bin/sh", "-c", script}).seconds);
  }
}
BENCHMARK(BM_CpPlusSort)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace hord

BENCHMARK_MAIN();
