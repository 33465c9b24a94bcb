/*
 * Reads and writes a file as a run of equal-sized records over a POSIX descriptor. Each transfer
 * goes to an absolute offset worked out from `position_`, so the descriptor's own offset plays no
 * part, and each success moves `position_` on by one. `Reset` or `Rewrite` must come before
 * reading, writing or seeking; either closes a file that is still open. `known_records_` is the
 * last known length, which often spares `Seek` a status call. Read-ahead fills `cache_`, and
 * whatever changes the file or the open empties it.
 */
#include "platform/typed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/runtime_error.h"

namespace hord {
namespace {

// Reads as much as the file holds at `offset`, up to `size` bytes; -1 with errno on failure.
ssize_t ReadFully(int fd, void* buffer, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    ssize_t got = ::pread(fd, static_cast<char*>(buffer) + done, size - done, offset + done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += got;
  }
  return static_cast<ssize_t>(done);
}

// A write that moves nothing counts as a failure, or the loop might never end. Bytes already
// written stay in the file for the caller to deal with.
bool WriteFully(int fd, const void* buffer, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    ssize_t put = ::pwrite(fd, static_cast<const char*>(buffer) + done, size - done, offset + done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += put;
  }
  return true;
}

}  // namespace

// A record size of 0 becomes 1, since the size is used as a divisor.
TypedFile::TypedFile(FileName name, uint32_t record_size)
    : name_(std::move(name)), record_size_(record_size == 0 ? 1 : record_size) {}

TypedFile::~TypedFile() {
  if (fd_ >= 0) ::close(fd_);
}

void TypedFile::Fail(int code, const char* operation) const {
  RaiseRunTimeError(code, operation, name_.DisplayText());
}

void TypedFile::RequireOpen(const char* operation) const {
  if (fd_ < 0) Fail(kFileNotOpen, operation);
}

void TypedFile::Reset(FileAccess access) {
  if (fd_ >= 0) Close();
  HostOpen opened = OpenExisting(name_, access);
  if (opened.fd < 0) Fail(opened.code, "open");
  struct stat info;
  if (::fstat(opened.fd, &info) != 0) {
    ::close(opened.fd);
    Fail(kAccessDenied, "open");
  }
  fd_ = opened.fd;
  position_ = 0;
  known_records_ = static_cast<int64_t>(info.st_size) / record_size_;
  DropReadAhead();
}

void TypedFile::Rewrite() {
  if (fd_ >= 0) Close();
  HostOpen created = CreateOrEmpty(name_.HostPath());
  if (created.fd < 0) Fail(created.code, "create");
  fd_ = created.fd;
  position_ = 0;
  known_records_ = 0;
  DropReadAhead();
}

void TypedFile::Close() {
  RequireOpen("close");
  ::close(fd_);
  fd_ = -1;
  DropReadAhead();
}

int64_t TypedFile::Size() {
  RequireOpen("size");
  struct stat info;
  if (::fstat(fd_, &info) != 0) Fail(kDiskReadError, "size");
  known_records_ = static_cast<int64_t>(info.st_size) / record_size_;
  return known_records_;
}

int64_t TypedFile::Position() const {
  RequireOpen("position");
  return position_;
}

// Record numbers start at 0 and the end itself is allowed, for appending: with 10 records, 10
// passes and 11 fails. `Size()` is asked only past the known end, in case the file has grown.
void TypedFile::Seek(int64_t record) {
  RequireOpen("seek");
  // Seeking beyond the end is refused, as the old run time refused it.
  if (record < 0 || (record > known_records_ && record > Size())) Fail(kDiskReadError, "seek");
  position_ = record;
}

// Asks the file for its size each time, so records appended through another open are seen.
bool TypedFile::Eof() { return Position() >= Size(); }

void TypedFile::SetReadAhead(size_t bytes) {
  read_ahead_bytes_ = bytes;
  DropReadAhead();
}

void TypedFile::DropReadAhead() {
  cache_records_ = 0;
  cache_first_ = 0;
}

void TypedFile::Read(void* record) {
  RequireOpen("read");
  if (position_ >= cache_first_ && position_ < cache_first_ + cache_records_) {
    std::memcpy(record, cache_.data() + (position_ - cache_first_) * record_size_, record_size_);
    ++position_;
    return;
  }
  off_t offset = static_cast<off_t>(position_) * record_size_;
  // Whole records only: 4096 bytes of read-ahead with 100-byte records gives 40 records, 4000
  // bytes. Room for fewer than two records means a plain single read.
  size_t records_wanted = read_ahead_bytes_ / record_size_;
  if (records_wanted > 1) {
    cache_.resize(records_wanted * record_size_);
    ssize_t got = ReadFully(fd_, cache_.data(), cache_.size(), offset);
    if (got < 0) Fail(kDiskReadError, "read");
    cache_first_ = position_;
    // The division drops a part record at the end; when no whole record is left, the read fails.
    cache_records_ = got / record_size_;
    if (cache_records_ == 0) Fail(kDiskReadError, "read");
    std::memcpy(record, cache_.data(), record_size_);
    ++position_;
    return;
  }
  ssize_t got = ReadFully(fd_, record, record_size_, offset);
  if (got != static_cast<ssize_t>(record_size_)) Fail(kDiskReadError, "read");
  ++position_;
}

void TypedFile::Write(const void* record) {
  RequireOpen("write");
  // Otherwise a later read could be served the old copy of this record.
  DropReadAhead();
  off_t offset = static_cast<off_t>(position_) * record_size_;
  if (!WriteFully(fd_, record, record_size_, offset)) {
    // A record appended in part (a full disk) is cut off again, so the file ends on a whole
    // record and nothing after the failure reads the half of one.
    if (position_ >= known_records_) (void)!::ftruncate(fd_, offset);
    Fail(kDiskWriteError, "write");
  }
  ++position_;
  known_records_ = std::max(known_records_, position_);
}

void TypedFile::Truncate() {
  RequireOpen("truncate");
  DropReadAhead();
  if (::ftruncate(fd_, static_cast<off_t>(position_) * record_size_) != 0) {
    Fail(kDiskWriteError, "truncate");
  }
  known_records_ = position_;
}

}  // namespace hord
