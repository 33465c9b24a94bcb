// HordSort on data banks of 1,000, 16,000 and 32,767 records (realistic names, last-on dates
// over the past three years), beside the durable anchor: what a shell user would do instead,
// copy the bank aside, put the copy on the disk and sort the keys (cp, sync of the copy,
// LC_ALL=C sort --parallel=1). Two runs for each size: a plain sort, and a /DAYS purge (about
// one account in nine) with the change log written to a file (HORD_LOG), so that the purge
// record, its sync and the trail lines are paid. A third run purges most of a full bank (about
// four accounts in five, as a first purge of a long-neglected board would), where the trail and
// the purged accounts' copies weigh most on memory. Every check HordSort makes beside a live door
// is in its time: the locks, the lease, the whole-bank compare before the rename.
//
// Each iteration runs the anchor and HordSort alternately on fresh copies of the bank, so that
// both see the same machine. The counters give both wall times, their ratio (target: at most 2)
// and HordSort's peak resident memory (target: under 16 MiB).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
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

// Of last-on dates spread over 1,095 days: about one account in nine, or four in five.
constexpr int kPurgeDays = 980;
constexpr int kMostPurgedDays = 200;

const char* const kFirstNames[] = {
    "JOHN",  "MARY",   "ROBERT", "PATRICIA", "MICHAEL", "LINDA",   "WILLIAM", "BARBARA", "DAVID",
    "SUSAN", "JAMES",  "KAREN",  "RICHARD",  "NANCY",   "THOMAS",  "LISA",    "CHARLES", "BETTY",
    "MARK",  "SANDRA", "DONALD", "ASHLEY",   "STEVEN",  "DOROTHY", "PAUL",    "KIMBERLY"};
const char* const kLastNames[] = {
    "SMITH",     "JOHNSON",  "WILLIAMS",  "BROWN",   "JONES",    "GARCIA",   "MILLER",   "DAVIS",
    "RODRIGUEZ", "MARTINEZ", "HERNANDEZ", "LOPEZ",   "GONZALEZ", "WILSON",   "ANDERSON", "THOMAS",
    "TAYLOR",    "MOORE",    "JACKSON",   "MARTIN",  "LEE",      "PEREZ",    "THOMPSON", "WHITE",
    "HARRIS",    "SANCHEZ",  "CLARK",     "RAMIREZ", "LEWIS",    "ROBINSON", "WALKER",   "YOUNG"};

// A folder on the disk the bank would be on (not tmpfs: the syncs must cost what they cost).
std::string BenchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hord-sort-bench-XXXXXX");
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

struct Fixture {
  std::string folder = BenchFolder();
  std::string bank = folder + "/hord.dat";
  std::string keys = folder + "/keys.txt";
  std::string log = folder + "/changes.log";
  std::vector<char> bank_bytes;

  explicit Fixture(int records) {
    std::mt19937 random(1990);
    std::ofstream key_file(keys);
    SystemClock clock;
    DateUnit dates(clock);
    const int32_t today = dates.TodayNumber();
    for (int i = 0; i < records; ++i) {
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
        if (random() % 100 != 0) {  // a few never came back to the door
          CalendarDate d = DateOfDayNumber(today - static_cast<int32_t>(random() % 1095));
          char text[16];
          std::snprintf(text, sizeof text, "%02d%02d%02d", d.year % 100, d.month, d.day);
          last_on = text;
        }
        r.SetDateField(AccountRecord::Date::kLastOn, last_on);
        key_file << SortKey(SortOrder::kNameAscending, r.Name(), last_on, static_cast<int16_t>(i),
                            dates)
                        .Text()
                 << '\n';
      }
      bank_bytes.insert(bank_bytes.end(), r.bytes().begin(), r.bytes().end());
    }
  }
  ~Fixture() { std::filesystem::remove_all(folder); }

  // Every run starts from the same folder: a data bank written as a new file and on the disk,
  // no backup, work file, purge record or log. A bank still being written back would be paid
  // for by whichever run came next.
  void FreshBank() const {
    for (const char* name : {"/hord.BAK", "/hord.$$$", "/hord.dat", "/hord.PRG", "/copy.dat",
                             "/changes.log", "/sorted.txt"}) {
      std::filesystem::remove(folder + name);
    }
    std::ofstream(bank, std::ios::binary).write(bank_bytes.data(), bank_bytes.size());
    bench::RunTimed({"/bin/sync", bank});
  }
};

const Fixture& FixtureOf(int records) {
  static std::map<int, std::unique_ptr<Fixture>> fixtures;
  std::unique_ptr<Fixture>& fixture = fixtures[records];
  if (!fixture) fixture = std::make_unique<Fixture>(records);
  return *fixture;
}

struct RunResult {
  double seconds;
  double peak_mib;
};

// Runs the program through peak_rss, with standard output thrown away.
RunResult Spawn(const Fixture& f, const std::vector<std::string>& arguments) {
  const std::string report = f.folder + "/peak.txt";
  std::vector<std::string> argv = {PEAK_RSS_PATH, report};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  bench::TimedRun run = bench::RunTimed(argv);
  if (run.exit_code != 0) std::abort();
  long peak_kib = 0;
  std::ifstream(report) >> peak_kib;
  return {run.seconds, peak_kib / 1024.0};
}

// Arguments: the number of records; 0 for a plain sort, 1 for the /DAYS purge with HORD_LOG,
// 2 for the same purging most of the bank.
void BM_HordSortAgainstAnchor(benchmark::State& state) {
  const Fixture& f = FixtureOf(static_cast<int>(state.range(0)));
  const bool purge = state.range(1) != 0;
  const std::string anchor = "cp '" + f.bank + "' '" + f.folder + "/copy.dat' && sync '" +
                             f.folder + "/copy.dat' && LC_ALL=C sort --parallel=1 -o '" + f.folder +
                             "/sorted.txt' '" + f.keys + "'";
  std::vector<std::string> sort = {HORDSORT_PATH, f.bank, "/SORTBUF:0"};
  if (purge)
    sort.push_back("/DAYS:" + std::to_string(state.range(1) == 2 ? kMostPurgedDays : kPurgeDays));
  double sort_seconds = 0, anchor_seconds = 0, sort_peak = 0;
  for (auto _ : state) {
    f.FreshBank();
    anchor_seconds += Spawn(f, {"/bin/sh", "-c", anchor}).seconds;
    f.FreshBank();
    if (purge) ::setenv("HORD_LOG", f.log.c_str(), 1);
    RunResult run = Spawn(f, sort);
    ::unsetenv("HORD_LOG");
    state.SetIterationTime(run.seconds);
    sort_seconds += run.seconds;
    sort_peak = std::max(sort_peak, run.peak_mib);
  }
  // The accounts the last run purged, as the purge record it left holds them.
  std::error_code no_record;
  const auto purged_bytes = std::filesystem::file_size(f.folder + "/hord.PRG", no_record);
  state.counters["purged"] =
      no_record ? 0 : static_cast<double>(purged_bytes / AccountRecord::kSize);
  double n = static_cast<double>(state.iterations());
  state.counters["hordsort_ms"] = sort_seconds / n * 1000;
  state.counters["anchor_ms"] = anchor_seconds / n * 1000;
  state.counters["ratio"] = sort_seconds / anchor_seconds;
  state.counters["peak_MiB"] = sort_peak;
}
BENCHMARK(BM_HordSortAgainstAnchor)
    ->ArgNames({"records", "purge"})
    ->ArgsProduct({{1000, 16000, 32767}, {0, 1}})
    ->Args({32767, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hord

BENCHMARK_MAIN();
