// Any bytes as the security table, in any of its three layouts: recognition, conversion and
// the editor's operations must end normally or with a numbered run-time error.
#include <cstdio>

#include "doorfiles/security_table.h"
#include "fuzz/fuzz_support.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hord::fuzz::QuietHost quiet;
  std::string path = hord::fuzz::InputFile("security", data, size);
  std::remove((path + ".T$$").c_str());
  std::remove((path + ".TB$").c_str());
  try {
    hord::SecurityTable table{quiet.host(), hord::FileName::FromHost(path)};
    for (int32_t i = 0; i <= table.LastIndex() && i < 32; ++i) {
      table.SetCurrentIndex(i);
      table.ReadCurrent();
      if (table.IsChanged()) table.WriteCurrent();
    }
    table.SortByLevel();
    table.DeleteEntry();
    table.AddEntry();
    table.ReadCurrent();
  } catch (const hord::RunTimeError&) {
  } catch (const hord::Refusal&) {
  }
  return 0;
}
