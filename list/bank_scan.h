// The data bank read once, read-only, for a listing, an export or a check.
//
// The file is opened for reading only (never for writing, so the door's file is never created
// or changed), read from start to end in 64 KiB blocks and closed at once: nothing holds it
// between two runs. Only regular files are read; an open never waits on a FIFO. A trailing
// partial record is noted and not read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "bank/account_record.h"
#include "platform/files/file_system.h"

namespace hord {

struct BankScan {
  std::string display_name;
  int32_t records = 0;
  int64_t trailing_bytes = 0;  // of a partial record at the end, not read
};

// Hands every whole record, as stored, to `visit` with its record number (from 1). Raises the
// run-time error when the file cannot be opened or read; refuses (`Refusal`) a special file
// and a bank of more than 32,767 records before reading any record.
using RecordVisitor = std::function<void(int32_t number, const AccountRecord& record)>;
BankScan ScanBank(FileSystem& files, const std::string& typed_name, const RecordVisitor& visit);

// The same, a block of `count` records at a time, the first numbered `first`, so a visitor can
// look ahead within it. `expected` is told the record count before any block is read.
using BlockVisitor = std::function<void(int32_t first, const AccountRecord* records, size_t count)>;
BankScan ScanBankBlocks(FileSystem& files, const std::string& typed_name,
                        const std::function<void(int32_t)>& expected, const BlockVisitor& visit);

}  // namespace hord
