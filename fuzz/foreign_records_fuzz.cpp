// Any bytes as a Vaultex 1.6 or Hord 2.a data file (the first byte picks which), imported into
// a fresh data bank and exported again: every record stays inside its fields and the bank
// holds only whole records.
#include <sys/stat.h>

#include <cstdio>

#include "bank/account_record.h"
#include "dos/dos_files.h"
#include "fuzz/fuzz_support.h"
#include "maint/conversion/record_conversion.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

namespace {

struct NoProgress : hord::ConversionProgress {
  void Started() override {}
  void Count(int32_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  hord::fuzz::QuietHost quiet;
  hord::DosFiles files(quiet.host());
  const bool vaultex = (data[0] & 1) != 0;
  std::string foreign = hord::fuzz::InputFile("foreign", data + 1, size - 1);
  std::string bank = foreign + ".bank";
  std::string exported = foreign + ".out";
  std::remove(bank.c_str());
  NoProgress progress;
  try {
    using hord::ConversionKind;
    using hord::FileName;
    hord::ConvertRecords(files,
                         vaultex ? ConversionKind::kImportVaultex : ConversionKind::kImportHord2a,
                         FileName::FromHost(bank), FileName::FromHost(foreign), progress);
    struct stat info;
    if (::stat(bank.c_str(), &info) == 0 &&
        info.st_size % static_cast<off_t>(hord::AccountRecord::kSize) != 0)
      __builtin_trap();
    hord::ConvertRecords(files,
                         vaultex ? ConversionKind::kExportVaultex : ConversionKind::kExportHord2a,
                         FileName::FromHost(bank), FileName::FromHost(exported), progress);
  } catch (const hord::RunTimeError&) {
  } catch (const hord::Refusal&) {
  }
  return 0;
}
