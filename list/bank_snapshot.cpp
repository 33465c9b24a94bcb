/*
 * Reads a whole data bank into memory and cuts it into fixed-size records. The file is opened,
 * checked to be a regular one and read in blocks before any record is built. Too many records end
 * in a refusal, while leftover bytes at the end are only counted.
 */
#include "list/bank_snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "bank/data_bank.h"
#include "platform/file_name.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

constexpr size_t kBlockBytes = 64 * 1024;

class ReadOnlyFile {
 public:
  ReadOnlyFile(const std::string& path, const std::string& shown) : shown_(shown) {
    // O_NONBLOCK: a FIFO put in the bank's place must not hang the run before it is refused.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Raising from the constructor means the destructor does not run, so no invalid descriptor is
    // closed.
    if (fd_ < 0) RaiseRunTimeError(DosCodeForErrno(errno), "open", shown_);
  }
  ~ReadOnlyFile() { ::close(fd_); }
  // A copy would close the same descriptor a second time.
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  void RequireRegular() const {
    struct stat info;
    if (::fstat(fd_, &info) != 0) RaiseRunTimeError(DosCodeForErrno(errno), "open", shown_);
    if (!S_ISREG(info.st_mode)) {
      throw Refusal("Refused: " + shown_ + " is not a regular file. Nothing was read.");
    }
  }

  std::vector<uint8_t> ReadAll() const {
    std::vector<uint8_t> bytes;
    for (;;) {
      size_t at = bytes.size();
      bytes.resize(at + kBlockBytes);
      ssize_t got = ::read(fd_, bytes.data() + at, kBlockBytes);
      if (got < 0 && errno == EINTR) got = 0;
      if (got < 0) RaiseRunTimeError(kDiskReadError, "read", shown_);
      // Cuts the block just added back to the bytes that arrived, since a read may return fewer
      // than asked for.
      bytes.resize(at + static_cast<size_t>(got));
      if (got == 0) return bytes;
      // Past 32,768 records' worth of bytes the caller is bound to refuse the bank, so the rest of
      // a huge file is not loaded.
      if (bytes.size() > (DataBank::kMaxRecords + 1) * AccountRecord::kSize) return bytes;
    }
  }

 private:
  std::string shown_;
  int fd_ = -1;
};

}  // namespace

BankSnapshot ReadBankSnapshot(const std::string& typed_name) {
  FileName name = FileName::FromHost(typed_name);
  BankSnapshot snapshot;
  snapshot.display_name = name.DisplayText();
  std::vector<uint8_t> bytes;
  {
    // The inner scope closes the file before the records are built.
    ReadOnlyFile file(name.HostPath(), snapshot.display_name);
    file.RequireRegular();
    bytes = file.ReadAll();
  }
  size_t count = bytes.size() / AccountRecord::kSize;
  if (count > DataBank::kMaxRecords) {
    throw Refusal("Refused: the data bank " + snapshot.display_name +
                  " holds more than the 32767 records that can be indexed.");
  }
  // Two whole records and 5 more bytes give a count of 2 and 5 trailing bytes.
  snapshot.trailing_bytes = static_cast<int64_t>(bytes.size() % AccountRecord::kSize);
  snapshot.records.resize(count);
  for (size_t i = 0; i < count; ++i) {
    std::copy_n(bytes.begin() + i * AccountRecord::kSize, AccountRecord::kSize,
                snapshot.records[i].bytes().begin());
  }
  return snapshot;
}

}  // namespace hord
