// HordEdit changing every account of a full data bank (32,767 records), the change log on,
// beside the floor of that work (edit_floor: one open, one lock and one write per record, one
// sync). Two ways to ask for the change: `set --where` with `+=`, and a pair of exports.
// The bank is written back to its first state before each run, outside the times. The
// counters give wall times, their ratio, and HordEdit's peak resident memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bank/account_record.h"
#include "bench/timed_run.h"

namespace hord {
namespace {

constexpr int kRecords = 32767;

struct Fixture {
  std::string folder;
  std::string bank;
  std::string first_state;  // the bank's bytes before a run
  Fixture() {
    char pattern[] = "/tmp/hord-edit-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    folder = pattern;
    bank = folder + "/HORD.DAT";
    for (int i = 0; i < kRecords; ++i) {
      AccountRecord record = AccountRecord::Empty();
      if (i % 40 != 0) {  // one slot in forty is a deleted account
        record.SetName("CALLER NUMBER " + std::to_string(i));
        record.SetPassword("SECRET");
        record.SetTimeBalance(static_cast<int16_t>(i % 500));
        record.SetByteBalance(i * 17);
        record.SetDateField(AccountRecord::Date::kLastOn, "261201");
      }
      first_state.append(reinterpret_cast<const char*>(record.bytes().data()),
                         AccountRecord::kSize);
    }
    Restore();
    // BEFORE.csv as HordList exports it; AFTER.csv one minute more for each account.
    const std::string before = folder + "/BEFORE.csv";
    const std::string command = std::string(HORDLIST_PATH) + " --csv " + bank + " > " + before;
    if (std::system(command.c_str()) != 0) std::abort();
    const std::string after =
        "awk -F, 'BEGIN { OFS = \",\" } NR > 1 && $2 == \"false\" "
        "{ $5 = $5 + 1 } { print }' " +
        before + " > " + folder + "/AFTER.csv";
    if (std::system(after.c_str()) != 0) std::abort();
  }
  ~Fixture() { std::filesystem::remove_all(folder); }
  void Restore() const { std::ofstream(bank, std::ios::binary) << first_state; }
};

const Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

struct Measured {
  double seconds;
  double peak_mib;
};

// Runs the program through peak_rss, with standard output thrown away.
Measured Run(std::vector<std::string> arguments) {
  const std::string report = TheFixture().folder + "/peak.txt";
  arguments.insert(arguments.begin(), {PEAK_RSS_PATH, report});
  const bench::TimedRun run = bench::RunTimed(arguments);
  if (run.exit_code != 0) std::abort();
  long peak_kib = 0;
  std::ifstream(report) >> peak_kib;
  return {run.seconds, static_cast<double>(peak_kib) / 1024.0};
}

void BM_EveryAccountAgainstFloor(benchmark::State& state, bool exports) {
  const Fixture& f = TheFixture();
  const std::string log = "--log=" + f.folder + "/changes.log";
  std::vector<std::string> edit = {HORDEDIT_PATH, f.bank};
  if (exports) {
    edit.insert(edit.end(), {f.folder + "/BEFORE.csv", f.folder + "/AFTER.csv", log});
  } else {
    edit.insert(edit.end(), {"set", "--where", "deleted=false", "time_balance+=1", log});
  }
  double edit_seconds = 0, floor_seconds = 0, peak = 0;
  for (auto _ : state) {
    f.Restore();
    const Measured floor = Run({EDIT_FLOOR_PATH, f.bank});
    f.Restore();
    const Measured edited = Run(edit);
    state.SetIterationTime(edited.seconds);
    edit_seconds += edited.seconds;
    floor_seconds += floor.seconds;
    peak = std::max(peak, edited.peak_mib);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["hordedit_ms"] = edit_seconds / n * 1000;
  state.counters["anchor_ms"] = floor_seconds / n * 1000;
  state.counters["ratio"] = edit_seconds / floor_seconds;
  state.counters["peak_MiB"] = peak;
}

BENCHMARK_CAPTURE(BM_EveryAccountAgainstFloor, set_where, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EveryAccountAgainstFloor, exports, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hord

BENCHMARK_MAIN();
