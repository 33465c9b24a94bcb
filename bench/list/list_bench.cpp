// HordList --csv, --check and --forecast on a full data bank (32,767 records with realistic
// names and dates), each run as a program beside the floor program that only reads the file
// in 64 KiB blocks. Each iteration runs both; the counters give wall times and their ratio.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bank/account_record.h"

namespace hord {
namespace {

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
  Fixture() {
    char pattern[] = "/tmp/hord-list-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    folder = pattern;
    bank = folder + "/hord.dat";
    std::mt19937 random(1990);
    std::ofstream out(bank, std::ios::binary);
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
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t child = ::fork();
  if (child == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) std::abort();
  return std::chrono::duration<double>(end - start).count();
}

void BM_HordListAgainstFloor(benchmark::State& state, const char* mode) {
  const Fixture& f = TheFixture();
  double list_seconds = 0, floor_seconds = 0;
  for (auto _ : state) {
    double floor = Spawn({LIST_FLOOR_PATH, f.bank});
    double list = Spawn({HORDLIST_PATH, mode, f.bank});
    state.SetIterationTime(list);
    list_seconds += list;
    floor_seconds += floor;
  }
  double n = static_cast<double>(state.iterations());
  state.counters["hordlist_ms"] = list_seconds / n * 1000;
  state.counters["floor_ms"] = floor_seconds / n * 1000;
  state.counters["ratio"] = list_seconds / floor_seconds;
}
BENCHMARK_CAPTURE(BM_HordListAgainstFloor, csv, "--csv")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_HordListAgainstFloor, check, "--check")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_HordListAgainstFloor, forecast, "--forecast")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
}  // namespace hord

BENCHMARK_MAIN();
