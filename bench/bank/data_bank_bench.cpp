// Whole-bank scans against the floor of reading the same file in 64 KiB blocks.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bank/data_bank.h"
#include "platform/files/real_file_system.h"

namespace hord {
namespace {

RealFileSystem files;  // this host's: it holds no state

// The first call writes the full bank and later calls return the same path, so the benchmarks
// share one file. The process id in the name keeps simultaneous runs apart.
const std::string& BankPath() {
  static const std::string path = [] {
    std::string p = "/tmp/hord-bench-bank-" + std::to_string(::getpid()) + ".dat";
    std::vector<uint8_t> bytes;
    for (int i = 0; i < DataBank::kMaxRecords; ++i) {
      AccountRecord r = AccountRecord::Empty();
      r.SetName("CALLER NUMBER " + std::to_string(i));
      // The remainder keeps the time within 16 bits: record 501 gets time 1 and 18,537 bytes.
      r.SetTimeBalance(static_cast<int16_t>(i % 500));
      r.SetByteBalance(i * 37);
      bytes.insert(bytes.end(), r.bytes().begin(), r.bytes().end());
    }
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return p;
  }();
  return path;
}

void BM_SequentialRead64K(benchmark::State& state) {
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    // Opening anew on each pass starts the read at the beginning of the file.
    int fd = ::open(BankPath().c_str(), O_RDONLY);
    size_t total = 0;
    for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) total += got;
    ::close(fd);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_SequentialRead64K);

void BM_SumBalances(benchmark::State& state) {
  // Built outside the loop, so constructing the bank is not timed.
  DataBank bank(files, FileName::FromHost(BankPath()));
  for (auto _ : state) benchmark::DoNotOptimize(bank.SumBalances());
}
BENCHMARK(BM_SumBalances);

void BM_FindByNameMissing(benchmark::State& state) {
  DataBank bank(files, FileName::FromHost(BankPath()));
  // Every stored name begins with CALLER NUMBER, so no match can end the search early.
  for (auto _ : state) benchmark::DoNotOptimize(bank.FindByName("NOBODY AT ALL"));
}
BENCHMARK(BM_FindByNameMissing);

}  // namespace
}  // namespace hord

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // If no benchmark ran, this call itself creates the file before removing it.
  std::remove(hord::BankPath().c_str());
}
