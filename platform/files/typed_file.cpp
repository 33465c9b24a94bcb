/*
 * Moves fixed-size records between the caller's memory and a file, keeping the position as a
 * record number and turning it into a byte offset for each transfer. `Reset` or `Rewrite` has to
 * open the file before records can be read, written or locked. The position moves on only after a
 * transfer succeeded, so a raised error leaves it at the record that failed. Reads can be served
 * from a block fetched earlier, which writing, truncating and closing discard. Writing also marks
 * the file as changed, and `Close` decides by that mark whether to sync.
 */
#include "platform/files/typed_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/files/busy_file_waits.h"
#include "platform/files/file_ops.h"
#include "platform/files/whole_write.h"
#include "platform/runtime_error.h"

namespace hord {

// A record size of 0 is taken as 1, because sizes are divided by it throughout.
TypedFile::TypedFile(FileSystem& files, FileName name, uint32_t record_size)
    : file_(files, std::move(name)), record_size_(record_size == 0 ? 1 : record_size) {}

TypedFile::~TypedFile() = default;

void TypedFile::Fail(int code, const char* operation) const {
  RaiseRunTimeError(code, operation, name().DisplayText());
}

void TypedFile::RequireOpen(const char* operation) const {
  if (!fd_.is_open()) Fail(kFileNotOpen, operation);
}

// A file still open is closed first, with its sync, so an error from the earlier use can be raised
// here before the new open is tried.
void TypedFile::Reset(FileAccess access) {
  if (is_open()) Close();
  FileResult opened = file_.OpenExisting(access, fd_);
  if (!fd_.is_open()) RaiseFailedOpen(opened, name().DisplayText());
  written_ = made_ = false;
  position_ = 0;
  // The open reports the length in bytes: 1000 bytes of 300-byte records give 3, and the last 100
  // bytes are not counted.
  known_records_ = opened.moved / record_size_;
  DropReadAhead();
}

void TypedFile::Rewrite(mode_t new_file_mode) {
  if (is_open()) Close();
  FileResult created = file_.CreateOrEmpty(FileAccess::kReadWrite, new_file_mode, fd_);
  if (!fd_.is_open()) Fail(created.code, "create");
  written_ = made_ = true;
  position_ = 0;
  known_records_ = 0;
  DropReadAhead();
}

void TypedFile::Close() {
  RequireOpen("close");
  DropReadAhead();
  // What was written is on the disk when the file is closed, and so is the name of one made.
  FileSystem& files = file_.files();
  // The folder is synced only for a file `Rewrite` opened, and only once the file's own sync
  // succeeded. The result is kept until the descriptor is closed, so a failed sync still leaves
  // the file closed when the error is raised.
  const bool synced =
      !written_ || !sync_at_close_ ||
      (fd_.Sync().ok() && (!made_ || SyncFolderOf(files, name().HostPath(files)).ok()));
  (void)fd_.Close();  // synced above, or nothing written
  if (!synced) Fail(kDiskWriteError, "write");
}

void TypedFile::Sync() {
  RequireOpen("write");
  if (fd_.Sync().failed()) Fail(kDiskWriteError, "write");
}

int64_t TypedFile::Size() {
  RequireOpen("size");
  struct stat info;
  if (fd_.Status(info).failed()) Fail(kDiskReadError, "size");
  known_records_ = static_cast<int64_t>(info.st_size) / record_size_;
  return known_records_;
}

mode_t TypedFile::PermissionBits() {
  RequireOpen("size");
  struct stat info;
  if (fd_.Status(info).failed()) Fail(kDiskReadError, "size");
  return info.st_mode & 0777;
}

int64_t TypedFile::Position() const {
  RequireOpen("position");
  return position_;
}

// The host is asked for the size only when the record lies beyond the known count. The count
// itself is a valid target, the place of an append: with 3 records, 3 is accepted and 4 is refused
// unless the file has grown.
void TypedFile::Seek(int64_t record) {
  RequireOpen("seek");
  // Seeking beyond the end is refused, as the old run time refused it.
  if (record < 0 || (record > known_records_ && record > Size())) Fail(kDiskReadError, "seek");
  position_ = record;
}

bool TypedFile::Eof() { return Position() >= Size(); }

void TypedFile::SetReadAhead(size_t bytes) {
  read_ahead_bytes_ = bytes;
  DropReadAhead();
}

// A count of 0 makes the range test in `Read` fail for every position; the buffer's memory stays
// for the next block.
void TypedFile::DropReadAhead() {
  cache_records_ = 0;
  cache_first_ = 0;
}

void TypedFile::Read(void* record) {
  RequireOpen("read");
  // With records 10 to 13 buffered, position 12 copies from two records into the block. Such a
  // read shows the file as it was when the block was fetched.
  if (position_ >= cache_first_ && position_ < cache_first_ + cache_records_) {
    std::memcpy(record, cache_.data() + (position_ - cache_first_) * record_size_, record_size_);
    ++position_;
    return;
  }
  off_t offset = static_cast<off_t>(position_) * record_size_;
  size_t records_wanted = read_ahead_bytes_ / record_size_;
  // Room for fewer than two records gains nothing, so those reads go straight to the caller's
  // memory.
  if (records_wanted > 1) {
    cache_.resize(records_wanted * record_size_);
    FileResult got = fd_.ReadFullyAt(cache_.data(), cache_.size(), offset);
    if (got.failed()) Fail(kDiskReadError, "read");
    cache_first_ = position_;
    // Near the end of the file a short block is no error: its whole records are kept and a partial
    // one is left out. Only a block without one whole record raises.
    cache_records_ = got.moved / record_size_;
    if (cache_records_ == 0) Fail(kDiskReadError, "read");
    std::memcpy(record, cache_.data(), record_size_);
    ++position_;
    return;
  }
  FileResult got = fd_.ReadFullyAt(record, record_size_, offset);
  if (!got.complete(record_size_)) Fail(kDiskReadError, "read");
  ++position_;
}

void TypedFile::Write(const void* record, const void* held) {
  RequireOpen("write");
  DropReadAhead();
  // An append has nothing to put back: what it wrote is cut off again, so the file ends on a
  // whole record and nothing after the failure reads the half of one.
  const bool appends = position_ >= known_records_;
  std::vector<uint8_t> read_now;
  // The old bytes must be fetched before the write, as a partial write would already have replaced
  // some of them. If they cannot be read, nothing is written.
  if (!appends && held == nullptr) {
    read_now.resize(record_size_);
    const off_t offset = static_cast<off_t>(position_) * record_size_;
    if (!fd_.ReadFullyAt(read_now.data(), record_size_, offset).complete(record_size_)) {
      Fail(kDiskReadError, "read");
    }
    held = read_now.data();
  }
  WriteWhole(static_cast<const uint8_t*>(record), 0, record_size_,
             appends ? nullptr : static_cast<const uint8_t*>(held));
  ++position_;
  // Overwriting record 2 of 10 keeps the count at 10; appending at position 10 raises it to 11.
  known_records_ = std::max(known_records_, position_);
  written_ = true;
}

void TypedFile::WritePart(const void* record, size_t first, size_t end, const void* held) {
  RequireOpen("write");
  // An append is refused here, since a part alone would not make a whole record.
  if (position_ >= known_records_ || first > end || end > record_size_)
    Fail(kDiskWriteError, "write");
  DropReadAhead();
  WriteWhole(static_cast<const uint8_t*>(record), first, end - first,
             static_cast<const uint8_t*>(held));
  ++position_;
  written_ = true;
}

// Both `record` and `held` point at whole records and are advanced by `first`. For position 4,
// 100-byte records and bytes 20 up to 30, ten bytes go to offset 420.
void TypedFile::WriteWhole(const uint8_t* record, size_t first, size_t size, const uint8_t* held) {
  const off_t offset = static_cast<off_t>(position_) * record_size_ + static_cast<off_t>(first);
  const WholeWrite written =
      WriteWholeAt(fd_, record + first, size, offset, held == nullptr ? nullptr : held + first,
                   held == nullptr ? 0 : size);
  if (written == WholeWrite::kWritten) return;
  if (written == WholeWrite::kNotWritten) Fail(kDiskWriteError, "write");
  // The message counts records from 1, while positions count from 0.
  RaiseRunTimeError(kDiskWriteError, "write", name().DisplayText(),
                    "Record " + std::to_string(position_ + 1) + " may be torn.");
}

RecordLock TypedFile::LockRecords(int64_t first, int64_t count, RecordLock::Kind kind) {
  RequireOpen("lock");
  const off_t start = static_cast<off_t>(first) * record_size_;
  const off_t length =
      count == 0 ? kWholeFile.length - start : static_cast<off_t>(count) * record_size_;
  return RecordLock(fd_, start, length, kind);
}

LockTry TypedFile::TryFlock() {
  RequireOpen("lock");
  // The qualification reaches the free function; the bare name would find this member instead.
  return ::hord::TryFlock(fd_);
}

void TypedFile::ReleaseFlock() {
  RequireOpen("unlock");
  ::hord::ReleaseFlock(fd_);
}

void TypedFile::Truncate() {
  RequireOpen("truncate");
  DropReadAhead();
  if (fd_.Truncate(static_cast<off_t>(position_) * record_size_).failed()) {
    Fail(kDiskWriteError, "truncate");
  }
  // The position is now the end of the file, so a `Write` that follows is an append.
  known_records_ = position_;
  written_ = true;
}

}  // namespace hord
