// The retrying layer's costs: the processor a three-second pause takes while it waits (it must
// stay under 1 %), and a whole-file copy through two record streams beside a plain copy of the
// same file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "dos/dos_files.h"
#include "dos/record_stream.h"
#include "dos/timing.h"
#include "platform/clock.h"
#include "platform/files/new_file.h"
#include "platform/files/real_file_system.h"
#include "platform/host.h"
#include "platform/text_sink.h"

namespace hord {
namespace {

constexpr int kRecords = 32767;
constexpr uint16_t kRecordSize = 69;

class NullSink : public TextSink {
 public:
  void Write(std::string_view) override {}
};

// Runs `wait` once per iteration and reports the processor time it used against the time it
// took, in percent.
template <typename Wait>
void MeasureIdleCost(benchmark::State& state, Wait wait) {
  double cpu_seconds = 0, wall_seconds = 0;
  for (auto _ : state) {
    std::clock_t cpu_start = std::clock();
    auto wall_start = std::chrono::steady_clock::now();
    wait();
    cpu_seconds += static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    wall_seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  }
  state.counters["cpu_percent"] = 100.0 * cpu_seconds / wall_seconds;
}

void BM_ReportDosErrorPause(benchmark::State& state) {
  SystemClock clock;
  NullSink quiet;
  RealFileSystem file_system;
  Host host(clock, quiet, quiet, file_system);
  DosFiles files(host);
  MeasureIdleCost(state, [&] { files.ReportDosError(DosOperation::kOpen, 5); });
}
BENCHMARK(BM_ReportDosErrorPause)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WaitMs3s(benchmark::State& state) {
  SystemClock clock;
  MeasureIdleCost(state, [&] { WaitMs(clock, 3000); });
}
BENCHMARK(BM_WaitMs3s)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string FilePath(const char* what) {
  return "/tmp/hord-bench-" + std::string(what) + "-" + std::to_string(::getpid());
}

const std::string& SourcePath() {
  static const std::string path = [] {
    std::string p = FilePath("vaultex");
    std::vector<uint8_t> bytes(static_cast<size_t>(kRecords) * kRecordSize);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return p;
  }();
  return path;
}

// Both copies write a new file in place of one unlinked first, outside the timing. A file
// emptied by truncation would be flushed by ext4 when it is closed (its guard against
// zero-length files after a crash); a fresh file is not, so the two would not do the same work.
void RemoveTarget(benchmark::State& state, const std::string& path) {
  state.PauseTiming();
  ::unlink(path.c_str());
  state.ResumeTiming();
}

// The floor: read() and write() of the whole file with a buffer of the given size.
void BM_PlainCopy(benchmark::State& state) {
  std::vector<char> buffer(static_cast<size_t>(state.range(0)));
  const std::string target = FilePath("plain");
  for (auto _ : state) {
    RemoveTarget(state, target);
    int in = ::open(SourcePath().c_str(), O_RDONLY);
    int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) > 0;) {
      if (::write(out, buffer.data(), static_cast<size_t>(got)) != got)
        state.SkipWithError("write");
    }
    ::close(in);
    ::close(out);
  }
  std::remove(target.c_str());
  state.SetBytesProcessed(state.iterations() * kRecords * kRecordSize);
}
BENCHMARK(BM_PlainCopy)->Arg(100 * kRecordSize)->Arg(64 * 1024)->Unit(benchmark::kMicrosecond);

// Record by record through two streams of `range(0)` records each, as an export writes a
// foreign file: the target stream writes to the handle of the file just made.
void BM_RecordStreamCopy(benchmark::State& state) {
  const uint16_t capacity = static_cast<uint16_t>(state.range(0));
  const FileName source = FileName::FromHost(SourcePath());
  const std::string target_path = FilePath("stream");
  const FileName target = FileName::FromHost(target_path);
  uint8_t record[kRecordSize];
  SystemClock clock;
  NullSink quiet;
  RealFileSystem file_system;
  Host host(clock, quiet, quiet, file_system);
  DosFiles files(host);
  for (auto _ : state) {
    RemoveTarget(state, target_path);
    RecordStream in(files, source, capacity, kRecordSize);
    RecordStream out(files, MakeEmptyFile(files, target, kPrivateMode), capacity, kRecordSize);
    while (in.Read(record)) out.Write(record);
  }
  std::remove(target_path.c_str());
  state.SetBytesProcessed(state.iterations() * kRecords * kRecordSize);
}
BENCHMARK(BM_RecordStreamCopy)->Arg(100)->Arg(942)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hord

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(hord::SourcePath().c_str());
  return 0;
}
