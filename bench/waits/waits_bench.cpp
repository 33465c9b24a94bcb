// What a wait for the door costs the machine: a program is started while another process keeps
// the file it needs busy, and the CPU time it used (user and system, from wait4) is divided by
// the time it waited. Each obstacle the programs wait for has its row: the bank held open, a
// record lock on it, its flock, a write lease on it, and the summary file locked. The counter
// `cpu_per_s` is CPU seconds per second waited; the goal is below 0.01 (1 % of a core).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bank/account_record.h"

namespace hord {
namespace {

constexpr int kRecords = 32767;
constexpr auto kWaited = std::chrono::seconds(3);
// The bank held open is waited for longer: the look through /proc for who holds it is the one
// cost that grows with the time and the host's processes.
constexpr auto kWaitedHeldOpen = std::chrono::seconds(10);

enum class Obstacle { kOpen, kRecordLock, kFlock, kLease };

struct Folder {
  std::string path;
  Folder() {
    char pattern[] = "/tmp/hord-bench-waits-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    path = pattern;
    std::ofstream bank(path + "/HORD.DAT", std::ios::binary);
    AccountRecord record = AccountRecord::Empty();
    for (int i = 0; i < kRecords; ++i) {
      record.SetName("CALLER " + std::to_string(i));
      bank.write(reinterpret_cast<const char*>(record.bytes().data()), AccountRecord::kSize);
    }
    std::ofstream(path + "/HORD.SUM", std::ios::binary)
        << "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n";
    std::ofstream(path + "/HORD.CFG", std::ios::binary)
        << "HANDSHAKE\r\nHORD.DAT\r\nHORD.TBL\r\nHORDW\r\nHORDC\r\nHORDHLP\r\nY\r\nY\r\nY\r\n"
           "HORD.SUM\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
  }
  ~Folder() { std::filesystem::remove_all(path); }
};

// A process that keeps `file` busy as `obstacle` says until it is killed; started once it
// holds it.
pid_t StartHolder(const std::string& file, Obstacle obstacle) {
  int ready[2];
  if (::pipe(ready) != 0) std::abort();
  const pid_t holder = ::fork();
  if (holder == 0) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGIO);  // the lease's break notice, left unanswered
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int fd = ::open(file.c_str(), O_RDWR);
    bool held = fd >= 0;
    if (held && obstacle == Obstacle::kRecordLock) {
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_len = AccountRecord::kSize;
      held = ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
    } else if (held && obstacle == Obstacle::kFlock) {
      held = ::flock(fd, LOCK_EX) == 0;
    } else if (held && obstacle == Obstacle::kLease) {
      held = ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
    }
    if (!held || ::write(ready[1], "r", 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  char byte;
  if (::read(ready[0], &byte, 1) != 1) std::abort();
  ::close(ready[0]);
  ::close(ready[1]);
  return holder;
}

struct Cost {
  double cpu_seconds = 0;
  double waited_seconds = 0;
};

// Runs the program in `folder` until it ends or `waited` is over (then it is killed).
Cost RunWaiting(const std::string& folder, const std::vector<std::string>& arguments,
                std::chrono::seconds waited) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() - start >= waited) {
      ::kill(child, SIGKILL);
      ::wait4(child, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return {seconds(usage.ru_utime) + seconds(usage.ru_stime),
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

void Measure(benchmark::State& state, const std::vector<std::string>& arguments,
             const char* held_file, Obstacle obstacle) {
  Folder folder;
  Cost total;
  for (auto _ : state) {
    const pid_t holder = StartHolder(folder.path + "/" + held_file, obstacle);
    const Cost cost =
        RunWaiting(folder.path, arguments, obstacle == Obstacle::kOpen ? kWaitedHeldOpen : kWaited);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    state.SetIterationTime(cost.waited_seconds);
    total.cpu_seconds += cost.cpu_seconds;
    total.waited_seconds += cost.waited_seconds;
  }
  state.counters["cpu_per_s"] = total.cpu_seconds / total.waited_seconds;
}

void BM_HordSortWaits(benchmark::State& state) {
  const auto obstacle = static_cast<Obstacle>(state.range(0));
  Measure(state, {HORDSORT_PATH, "HORD.DAT", "/WAIT:600"}, "HORD.DAT", obstacle);
}
BENCHMARK(BM_HordSortWaits)
    ->ArgName("obstacle")  // 0 held open, 1 record lock, 2 flock, 3 lease
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

void BM_HordListWaitsForALease(benchmark::State& state) {
  Measure(state, {HORDLIST_PATH, "HORD.DAT"}, "HORD.DAT", Obstacle::kLease);
}
BENCHMARK(BM_HordListWaitsForALease)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The batch rebuild of the summary: the summary locked (record lock, then flock), and the
// bank under a lease.
void BM_SummaryRebuildWaits(benchmark::State& state) {
  const auto obstacle = static_cast<Obstacle>(state.range(0));
  Measure(state, {HORDSM_PATH, "HORD.CFG", "/SUMARY"},
          obstacle == Obstacle::kLease ? "HORD.DAT" : "HORD.SUM", obstacle);
}
BENCHMARK(BM_SummaryRebuildWaits)
    ->ArgName("obstacle")
    ->DenseRange(1, 3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
}  // namespace hord

BENCHMARK_MAIN();
