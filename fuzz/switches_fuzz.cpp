// HordSort's switches, any number of arguments of any bytes.
#include "fuzz/fuzz_support.h"
#include "platform/refusal.h"
#include "sort/sort_switches.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Zero bytes separate the arguments, so empty input still gives one empty argument.
  std::vector<std::string> arguments = hord::fuzz::Fields(data, size);
  try {
    hord::SwitchReading reading = hord::ParseSwitches(arguments);
    // A refusal is a normal outcome; the ranges below are checked for accepted switches.
    if (reading.refusal) return 0;
    int order = static_cast<int>(reading.settings.sort_order);
    if (order < 1 || order > 4 || reading.settings.purge_days < 0) __builtin_trap();
  } catch (const hord::Refusal&) {
  }
  return 0;
}
