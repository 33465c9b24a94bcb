// The account editor on a full data bank (32,767 accounts), driven through the scripted
// terminal: how long F8 takes to show the last record, and F2 with a name that is not there
// takes to reach the add question. Target: under 50 ms each.
//
// Each run opens the editor, shows the first account, then acts on the key; it ends where the
// editor next waits for a key (the scripted terminal then has none left to give), so the time
// is the open, the first account and the key's work up to the next screen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bank/data_bank.h"
#include "console/key_codes.h"
#include "maint/account_editor.h"
#include "platform/clock.h"
#include "platform/files/real_file_system.h"
#include "platform/host.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/test_host.h"

namespace hord {
namespace {

// A data bank of 32,767 accounts, none of them free, removed when the benchmark ends.
class FullBank {
 public:
  FullBank() : path_("/tmp/hord-bench-screens-ab-" + std::to_string(::getpid()) + ".dat") {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < DataBank::kMaxRecords; ++i) {
      AccountRecord r = AccountRecord::Empty();
      r.SetName("CALLER NUMBER " + std::to_string(i));
      r.SetTimeBalance(static_cast<int16_t>(i % 500));
      bytes.insert(bytes.end(), r.bytes().begin(), r.bytes().end());
    }
    FILE* f = std::fopen(path_.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  ~FullBank() { std::remove(path_.c_str()); }
  FileName name() const { return FileName::FromHost(path_); }

 private:
  std::string path_;
};

const FullBank& Bank() {
  static const FullBank bank;
  return bank;
}

// Runs the editor on the bank with `keys`, until it asks for one more.
void RunUntilTheKeysAreUsed(const std::vector<KeyStroke>& keys) {
  SystemClock clock;
  testing::CapturingSink lines;
  RealFileSystem files;
  Host host(clock, lines, lines, files);
  ScriptedTerminal terminal;
  for (const KeyStroke& key : keys) terminal.Push(key);
  Console console(host, terminal);
  try {
    RunAccountEditor(console, Bank().name());
  } catch (const ScriptExhausted&) {
  }
}

void BM_OpenAndShowTheFirstAccount(benchmark::State& state) {
  for (auto _ : state) RunUntilTheKeysAreUsed({});
}
BENCHMARK(BM_OpenAndShowTheFirstAccount)->Unit(benchmark::kMillisecond);

void BM_F8ShowsTheLastAccount(benchmark::State& state) {
  for (auto _ : state) RunUntilTheKeysAreUsed({ExtendedKey(scan::kF1 + 7)});
}
BENCHMARK(BM_F8ShowsTheLastAccount)->Unit(benchmark::kMillisecond);

void BM_F2MissingNameUpToTheAddQuestion(benchmark::State& state) {
  std::vector<KeyStroke> keys = {ExtendedKey(scan::kF1 + 1)};
  for (char c : std::string("NOBODY HERE")) keys.push_back(CharacterKey(static_cast<uint8_t>(c)));
  keys.push_back(CharacterKey(kKeyEnter));
  for (auto _ : state) RunUntilTheKeysAreUsed(keys);
}
BENCHMARK(BM_F2MissingNameUpToTheAddQuestion)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hord

BENCHMARK_MAIN();
