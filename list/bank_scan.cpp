#include "list/bank_scan.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <type_traits>
#include <vector>

#include "bank/data_bank.h"
#include "platform/files/busy_file_waits.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/file_name.h"
#include "platform/files/host_open.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

constexpr size_t kRecordsPerBlock = 64 * 1024 / AccountRecord::kSize;

class ReadOnlyFile {
 public:
  ReadOnlyFile(FileSystem& files, const std::string& path, const std::string& shown)
      : shown_(shown) {
    // O_NONBLOCK: a FIFO put in the bank's place must not hang the run before it is refused.
    if (FileResult opened = files.Open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC, fd_);
        opened.failed()) {
      opened.code = OpenFailureCode(files, path, opened.error);
      RaiseFailedOpen(opened, shown_);
    }
  }

  // The size of a regular file; anything else is refused.
  int64_t RegularSize() const {
    struct stat info;
    if (FileResult looked = fd_.Status(info); looked.failed()) {
      RaiseRunTimeError(DosCodeForErrno(looked.error), "open", shown_);
    }
    if (!S_ISREG(info.st_mode)) {
      throw Refusal("Refused: " + shown_ + " is not a regular file. Nothing was read.");
    }
    return info.st_size;
  }

  // Fills the buffer unless the file ends first; the bytes read.
  size_t Read(uint8_t* buffer, size_t size) const {
    FileResult got = fd_.ReadFully(buffer, size);
    if (got.failed()) RaiseRunTimeError(kDiskReadError, "read", shown_);
    return static_cast<size_t>(got.moved);
  }

 private:
  std::string shown_;
  FileDescriptor fd_;
};

}  // namespace

BankScan ScanBankBlocks(FileSystem& files, const std::string& typed_name,
                        const std::function<void(int32_t)>& expected, const BlockVisitor& visit) {
  FileName name = FileName::FromHost(typed_name);
  BankScan scan;
  scan.display_name = name.DisplayText();
  ReadOnlyFile file(files, name.HostPath(files), scan.display_name);
  const int64_t size = file.RegularSize();
  const int64_t count = size / static_cast<int64_t>(AccountRecord::kSize);
  if (count > DataBank::kMaxRecords) {
    throw Refusal("Refused: the data bank " + scan.display_name + " holds " +
                  std::to_string(count) +
                  " records, more than the 32767 that can be indexed. Nothing was read.");
  }
  scan.trailing_bytes = size % static_cast<int64_t>(AccountRecord::kSize);
  expected(static_cast<int32_t>(count));
  // Read straight into records: no copy of each on the way.
  static_assert(sizeof(AccountRecord) == AccountRecord::kSize);
  static_assert(std::is_trivially_copyable_v<AccountRecord>);
  std::vector<AccountRecord> block(kRecordsPerBlock);
  // Records the door appends during the scan wait for the next run.
  while (scan.records < count) {
    size_t wanted = std::min<int64_t>(kRecordsPerBlock, count - scan.records);
    size_t got =
        file.Read(reinterpret_cast<uint8_t*>(block.data()), wanted * AccountRecord::kSize) /
        AccountRecord::kSize;
    if (got > 0) visit(scan.records + 1, block.data(), got);
    scan.records += static_cast<int32_t>(got);
    if (got < wanted) break;  // cut short behind our back
  }
  return scan;
}

BankScan ScanBank(FileSystem& files, const std::string& typed_name, const RecordVisitor& visit) {
  return ScanBankBlocks(
      files, typed_name, [](int32_t) {},
      [&](int32_t first, const AccountRecord* records, size_t count) {
        for (size_t i = 0; i < count; ++i) visit(first + static_cast<int32_t>(i), records[i]);
      });
}

}  // namespace hord
