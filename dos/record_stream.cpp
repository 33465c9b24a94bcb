#include "dos/record_stream.h"

#include <algorithm>
#include <cstring>

#include "dos/dos_files.h"
#include "dos/dos_memory.h"

namespace hord {

RecordStream::RecordStream(const FileName& name, uint16_t capacity, uint16_t record_size)
    : handle_(RetryOpen(name, FileAccess::kReadWrite)), record_size_(record_size) {
  if (record_size_ != 0) {
    capacity_ = static_cast<uint16_t>(std::min<uint32_t>(capacity, kMaxBufferBytes / record_size_));
  }
  buffer_bytes_ = static_cast<uint32_t>(capacity_) * record_size_;
  // Without a handle, or without room for one record, the stream stays closed.
  if (handle_ != kNoHandle && capacity_ > 0) {
    buffer_ = AllocBlock(buffer_bytes_);
  } else if (handle_ != kNoHandle) {
    DosClose(handle_);
    handle_ = kNoHandle;
  }
}

RecordStream::~RecordStream() { StreamClose(); }

uint32_t RecordStream::ReadBlock() {
  int32_t got = RetryRead(handle_, buffer_, static_cast<uint16_t>(buffer_bytes_));
  return got > 0 ? static_cast<uint32_t>(got) / record_size_ : 0;
}

void RecordStream::StreamFlush() {
  if (dirty_) {
    SeekRecord(handle_, first_, record_size_, SeekMethod::kFromStart);
    DosWrite(handle_, buffer_, static_cast<uint16_t>(count_ * record_size_));
    dirty_ = false;
  }
  first_ += slot_;
  slot_ = 0;
  count_ = 0;  // any read-ahead is dropped
  SeekRecord(handle_, first_, record_size_, SeekMethod::kFromStart);
}

void RecordStream::StreamSeek(uint32_t record) {
  if (record >= first_ && record <= first_ + count_) {
    slot_ = record - first_;
    return;
  }
  if (dirty_) StreamFlush();
  read_around_ = record < first_;
  first_ = record;
  slot_ = 0;
  count_ = 0;
  SeekRecord(handle_, record, record_size_, SeekMethod::kFromStart);
}

bool RecordStream::StreamAtEnd() {
  if (buffer_ == nullptr) return true;
  if (slot_ < count_) return false;
  if (read_around_ && count_ == 0) {
    const uint32_t wanted = first_;
    const uint32_t quarter = capacity_ / 4u;
    StreamSeek(wanted > quarter ? wanted - quarter : 0);
    slot_ = 0;
    count_ = ReadBlock();
    StreamSeek(wanted);
  } else {
    if (dirty_) StreamFlush();
    first_ += count_;
    slot_ = 0;
    count_ = ReadBlock();
  }
  // When the file ends right at the wanted record, the block read around it holds only the
  // records before it: no record is available then either.
  return slot_ >= count_;
}

bool RecordStream::StreamRead(void* record) {
  if (StreamAtEnd()) return false;
  std::memcpy(record, buffer_ + static_cast<size_t>(slot_) * record_size_, record_size_);
  ++slot_;
  return true;
}

void RecordStream::StreamWrite(const void* record) {
  if (buffer_ == nullptr) return;
  ClearShortWrite();
  if (!(dirty_ && slot_ < capacity_)) StreamFlush();
  std::memcpy(buffer_ + static_cast<size_t>(slot_) * record_size_, record, record_size_);
  ++slot_;
  count_ = std::max(count_, slot_);
  dirty_ = true;
}

void RecordStream::StreamClose() {
  if (buffer_ == nullptr) return;
  StreamFlush();
  DosClose(handle_);
  handle_ = kNoHandle;
  FreeBlock(buffer_);
}

void MakeEmptyFile(const FileName& name) { DosClose(DosCreate(name)); }

}  // namespace hord
