// Any bytes as the configuration file: load, normalise and save must neither crash nor write
// anything but seventeen lines.
#include "doorfiles/config_file.h"
#include "dos/dos_files.h"
#include "fuzz/fuzz_support.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hord::fuzz::QuietHost quiet;
  hord::DosFiles files(quiet.host());
  std::string path = hord::fuzz::InputFile("config", data, size);
  try {
    hord::ConfigFile config(files, hord::FileName::FromHost(path));
    config.Save();
    config.Load();
  } catch (const hord::RunTimeError&) {
  } catch (const hord::Refusal&) {
  }
  return 0;
}
