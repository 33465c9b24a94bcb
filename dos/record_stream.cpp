#include "dos/record_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "dos/dos_memory.h"
#include "platform/files/file_ops.h"
#include "platform/runtime_error.h"

namespace hord {

namespace {

FileDescriptor OpenForStream(DosFiles& files, const FileName& name) {
  FileDescriptor handle;
  (void)files.RetryOpen(name, FileAccess::kReadWrite, handle);  // reported; the stream stays shut
  return handle;
}

}  // namespace

RecordStream::RecordStream(DosFiles& files, const FileName& name, uint16_t capacity,
                           uint16_t record_size)
    : RecordStream(files, OpenForStream(files, name), capacity, record_size) {}

RecordStream::RecordStream(DosFiles& files, FileDescriptor handle, uint16_t capacity,
                           uint16_t record_size)
    : files_(files), handle_(std::move(handle)), record_size_(record_size) {
  if (record_size_ != 0) {
    capacity_ = static_cast<uint16_t>(std::min<uint32_t>(capacity, kMaxBufferBytes / record_size_));
  }
  buffer_bytes_ = static_cast<uint32_t>(capacity_) * record_size_;
  // Without a handle, or without room for one record, the stream stays closed.
  if (handle_.is_open() && capacity_ > 0) {
    buffer_ = AllocBlock(buffer_bytes_);
  } else {
    (void)handle_.Close();  // nothing written
  }
}

RecordStream::~RecordStream() { Close(); }

uint32_t RecordStream::ReadBlock() {
  FileResult got = files_.RetryRead(handle_, buffer_, static_cast<uint16_t>(buffer_bytes_));
  return got.moved > 0 ? static_cast<uint32_t>(got.moved) / record_size_ : 0;
}

void RecordStream::Flush() {
  if (dirty_) {
    const auto bytes = static_cast<uint16_t>(count_ * record_size_);
    // Records are never written anywhere but at their own place.
    const bool placed =
        files_.SeekRecord(handle_, first_, record_size_, SeekMethod::kFromStart).ok();
    const bool put = placed && files_.DosWrite(handle_, buffer_, bytes).complete(bytes);
    had_short_write_ = had_short_write_ || !put;
    wrote_ = true;
    dirty_ = false;
  }
  first_ += slot_;
  slot_ = 0;
  count_ = 0;  // any read-ahead is dropped
  // A failed seek is reported by the layer; the next flush seeks again before it writes.
  (void)files_.SeekRecord(handle_, first_, record_size_, SeekMethod::kFromStart);
}

void RecordStream::Seek(uint32_t record) {
  if (record >= first_ && record <= first_ + count_) {
    slot_ = record - first_;
    return;
  }
  if (dirty_) Flush();
  read_around_ = record < first_;
  first_ = record;
  slot_ = 0;
  count_ = 0;
  (void)files_.SeekRecord(handle_, record, record_size_, SeekMethod::kFromStart);  // as above
}

bool RecordStream::AtEnd() {
  if (buffer_ == nullptr) return true;
  if (slot_ < count_) return false;
  if (read_around_ && count_ == 0) {
    const uint32_t wanted = first_;
    const uint32_t quarter = capacity_ / 4u;
    Seek(wanted > quarter ? wanted - quarter : 0);
    slot_ = 0;
    count_ = ReadBlock();
    Seek(wanted);
  } else {
    if (dirty_) Flush();
    first_ += count_;
    slot_ = 0;
    count_ = ReadBlock();
  }
  // When the file ends right at the wanted record, the block read around it holds only the
  // records before it: no record is available then either.
  return slot_ >= count_;
}

bool RecordStream::Read(void* record) {
  if (AtEnd()) return false;
  std::memcpy(record, buffer_ + static_cast<size_t>(slot_) * record_size_, record_size_);
  ++slot_;
  return true;
}

void RecordStream::Write(const void* record) {
  if (buffer_ == nullptr) return;
  if (!(dirty_ && slot_ < capacity_)) Flush();
  std::memcpy(buffer_ + static_cast<size_t>(slot_) * record_size_, record, record_size_);
  ++slot_;
  count_ = std::max(count_, slot_);
  dirty_ = true;
}

void RecordStream::Close() {
  if (buffer_ == nullptr) return;
  Flush();
  // What was written is on the disk before the stream says it is done.
  if (wrote_ && handle_.Sync().failed()) had_short_write_ = true;
  (void)handle_.Close();  // synced above
  FreeBlock(buffer_);
}

FileDescriptor MakeEmptyFile(DosFiles& files, const FileName& name, mode_t new_file_mode) {
  FileDescriptor handle;
  (void)files.DosCreate(name, new_file_mode, handle);  // reported; the handle tells
  // The new name is on the disk before anything is written to it: a file whose name may not
  // be is no file to write to.
  FileSystem& file_system = files.file_system();
  if (!handle.is_open()) return handle;
  if (FileResult synced = SyncFolderOf(file_system, DosName(name).HostPath(file_system));
      synced.failed()) {
    files.ReportDosError(DosOperation::kCreate, DosCodeForErrno(synced.error));
    (void)handle.Close();  // nothing written
  }
  return handle;
}

}  // namespace hord
