// The data bank read once, whole and read-only, for a listing, an export or a check.
//
// The file is opened for reading only (never for writing, so the door's file is never created
// or changed), read in large blocks and closed at once: nothing holds it between two runs.
// Only regular files are read; an open never waits on a FIFO. A trailing partial record is
// noted and not read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bank/account_record.h"

namespace hord {

struct BankSnapshot {
  std::string display_name;
  std::vector<AccountRecord> records;  // as stored, not normalised
  int64_t trailing_bytes = 0;          // of a partial record at the end, not read
};

// Raises the run-time error when the file cannot be opened or read; refuses (`Refusal`) a
// special file and a bank of more than 32,767 records.
BankSnapshot ReadBankSnapshot(const std::string& typed_name);

}  // namespace hord
