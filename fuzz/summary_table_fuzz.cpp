// Any bytes as the summary file: load and save must neither crash nor wrap a total.
#include "doorfiles/summary_table.h"
#include "fuzz/fuzz_support.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hord::fuzz::QuietHost quiet;
  std::string path = hord::fuzz::InputFile("summary", data, size);
  try {
    hord::SummaryTable summary(quiet.host(), hord::FileName::FromHost(path));
    for (int32_t total : summary.Totals()) {
      if (total < 0) __builtin_trap();  // digits alone are read: never negative
    }
    summary.Save();
  } catch (const hord::RunTimeError&) {
  } catch (const hord::Refusal&) {
  }
  return 0;
}
