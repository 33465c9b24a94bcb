// A file of fixed-size records read and written through one large buffer, so that a whole
// data file costs one host call per buffer rather than one per record.
//
// Reads fill the buffer a block at a time (read-ahead). Writes collect in the buffer and reach
// the file when it is full, when the stream moves elsewhere, when a read needs the next block,
// and at close (write-behind). When nothing is buffered, as right after the open, the block is
// read from a quarter of a buffer before the wanted record (read-around). All file calls go
// through the retrying layer, so failures show its error line and are otherwise not acted on:
// a failed write is only noted (`had_short_write`), a failed block read delivers no records. A
// stream whose open failed is at its end at once and ignores reads and writes.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "dos/dos_files.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/file_name.h"

namespace hord {

class RecordStream {
 public:
  static constexpr uint32_t kMaxBufferBytes = 65024;

  // StreamOpen: opens the existing file for reading and writing (shared, retried). The buffer
  // holds `capacity` records, fewer when that would pass kMaxBufferBytes.
  RecordStream(DosFiles& files, const FileName& name, uint16_t capacity, uint16_t record_size);
  // The same on a file just opened (`MakeEmptyFile`'s), so that a file made for the stream is
  // never opened again by a name someone else may have taken meanwhile.
  RecordStream(DosFiles& files, FileDescriptor handle, uint16_t capacity, uint16_t record_size);
  ~RecordStream();  // StreamClose
  RecordStream(const RecordStream&) = delete;
  RecordStream& operator=(const RecordStream&) = delete;

  // True when no record is available at the current record number; reads the next block first
  // when the buffer is used up.
  bool AtEnd();
  // Copies the current record (record_size bytes) and moves on; at the end leaves `record`
  // unchanged and answers false.
  bool Read(void* record);
  // Puts the record at the current record number, overwriting or extending the file, and
  // moves on.
  void Write(const void* record);
  // Writes what is pending, puts what was written on the disk (a failure counts as a short
  // write), closes the file and frees the buffer. Later calls do nothing.
  void Close();

  bool is_open() const { return buffer_ != nullptr; }
  uint16_t capacity() const { return capacity_; }
  uint32_t buffer_bytes() const { return buffer_bytes_; }
  // Some write to the file since the open stored fewer bytes than it was given.
  bool had_short_write() const { return had_short_write_; }

 private:
  void Seek(uint32_t record);
  void Flush();
  // Reads a buffer's worth at the file position; the whole records it got.
  uint32_t ReadBlock();

  DosFiles& files_;
  FileDescriptor handle_;
  uint16_t capacity_ = 0;
  uint16_t record_size_;
  uint32_t buffer_bytes_ = 0;
  uint8_t* buffer_ = nullptr;
  uint32_t first_ = 0;  // record number of buffer slot 0
  uint32_t slot_ = 0;   // buffer slot of the current record
  uint32_t count_ = 0;  // slots holding records
  bool dirty_ = false;
  bool read_around_ = true;
  bool had_short_write_ = false;
  bool wrote_ = false;  // since the open: the close puts it on the disk
};

// Creates the file, or empties an existing plain one; the handle, for reading and writing, or
// none after a failure that the layer has reported. A new file gets `new_file_mode` (see
// new_file.h).
FileDescriptor MakeEmptyFile(DosFiles& files, const FileName& name, mode_t new_file_mode);

}  // namespace hord
