// Any bytes as a data bank file: every operation that reads it must stay inside its records
// and end either normally or with a numbered run-time error or a refusal.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bank/data_bank.h"
#include "platform/files/real_file_system.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/hord-fuzz-bank-" + std::to_string(::getpid()) + ".dat";
  FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  try {
    hord::RealFileSystem files;
    hord::DataBank bank(files, hord::FileName::FromHost(path),
                        hord::EmptyBankPolicy::kAddEmptyRecord);
    for (int32_t i = 0; i <= bank.LastIndex() && i < 64; ++i) {
      bank.GoTo(i);
      bank.ReadCurrent();
      (void)hord::RealToText(bank.frac_time_value(), 6, 3);
      (void)hord::RealToText(bank.frac_byte_value(), 6, 3);
      bank.SettleEdits();
      if (bank.IsChanged()) (void)bank.WriteCurrent();
      (void)bank.ReadName();
    }
    bank.SumBalances();
    if (!bank.FindByName("NOBODY") && !bank.IsFull()) (void)bank.AddAccount("NOBODY");
    bank.GoTo(0);
    bank.ReadCurrent();
    (void)bank.DeleteCurrent();
  } catch (const hord::RunTimeError&) {
  } catch (const hord::Refusal&) {
  }
  return 0;
}
