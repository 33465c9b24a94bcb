// A file of fixed-size records, as the old language's typed files were.
//
// Every failure raises the numbered run-time error at the failing call: an open that finds no
// file (2), no directory on the way (3) or no access (5), a read past the end (100), a failed
// or short write (101), any use of a file that is not open (103).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/file_locks.h"
#include "platform/files/file_name.h"
#include "platform/files/host_open.h"
#include "platform/files/new_file.h"
#include "platform/files/record_lock.h"

namespace hord {

class TypedFile {
 public:
  TypedFile(FileSystem& files, FileName name, uint32_t record_size);
  ~TypedFile();  // closes a file left open, silently and without a sync
  TypedFile(const TypedFile&) = delete;
  TypedFile& operator=(const TypedFile&) = delete;

  // True when the name leads to an existing file that is not a folder; asked without raising.
  bool Exists() { return file_.IsFile(); }
  // Opens the existing file and positions at record 0.
  void Reset(FileAccess access = FileAccess::kReadWrite);
  // Creates the file, or empties an existing plain one, and opens it for reading and writing.
  // A new file gets `new_file_mode`, else the file system's mode for new files.
  void Rewrite(mode_t new_file_mode);
  void Rewrite() { Rewrite(file_.files().NewFileMode()); }
  // Puts what was written since the open on the disk first (the folder's entry too, for a file
  // `Rewrite` made or emptied); a failed sync raises 101. Not while `SyncAtClose(false)`: then
  // what was written waits for `Sync`.
  void Close();
  void SyncAtClose(bool sync) { sync_at_close_ = sync; }
  // Puts every write to the file on the disk, those of earlier opens too; a failure raises 101.
  void Sync();
  bool is_open() const { return fd_.is_open(); }

  // The permission bits of the open file (rwx for owner, group and others).
  mode_t PermissionBits();
  // Whole records in the file; a trailing partial record is not counted.
  int64_t Size();
  // The same as of the open, the last size query or the last write, without asking the host.
  int64_t known_records() const { return known_records_; }
  int64_t Position() const;
  void Seek(int64_t record);
  bool Eof();

  // Reads the record at the position into `record` (record_size bytes) and moves on.
  void Read(void* record);
  // Writes the record at the position and moves on; the file grows when the position is at
  // its end. A write the host takes only part of is made whole or undone before the error is
  // raised (see whole_write.h): an append is cut back, a record the file holds gets `held`
  // back, the record as it held it (read first when not given). Where that fails too the
  // error says the record may be torn.
  void Write(const void* record, const void* held = nullptr);
  // Writes only the bytes from `first` up to `end` of the record at the position, a record the
  // file holds, and moves on: another program's write to the other bytes meanwhile stays.
  // `held` is the record as the file held it, put back as `Write` does.
  void WritePart(const void* record, size_t first, size_t end, const void* held);
  // Cuts the file after the records before the position.
  void Truncate();

  // Locks `count` records from `first` (0: from `first` on, as far as a door file can ever
  // grow, which stops below the own-run lock of file_locks.h, so that an add beside a running
  // sort meets the sort's door locks and not its hold for the whole run) without waiting; see
  // record_lock.h.
  RecordLock LockRecords(int64_t first, int64_t count,
                         RecordLock::Kind kind = RecordLock::Kind::kExclusive);
  // `flock` on the open file, the lock some doors take around a write; held until the close.
  LockTry TryFlock();
  // Lets that `flock` go before the close, for a run that keeps the file open.
  void ReleaseFlock();

  // Reads of consecutive records may be served from a buffer of this many bytes (0 turns it
  // off). A seek elsewhere, a write or a truncate drops it. For whole-file scans.
  void SetReadAhead(size_t bytes);

  const FileName& name() const { return file_.name(); }
  uint32_t record_size() const { return record_size_; }

 private:
  void RequireOpen(const char* operation) const;
  [[noreturn]] void Fail(int code, const char* operation) const;
  // The write of `size` bytes of `record` at the position, from its byte `first`, `held` the
  // record as the file holds it (none for an append); raises 101 when it was not made whole.
  void WriteWhole(const uint8_t* record, size_t first, size_t size, const uint8_t* held);
  void DropReadAhead();

  HostFile file_;
  uint32_t record_size_;
  FileDescriptor fd_;
  int64_t position_ = 0;  // in records
  bool written_ = false;  // since the open
  bool made_ = false;     // by `Rewrite`
  bool sync_at_close_ = true;
  // Whole records as of the last size query; a seek within them needs no new query. Writes
  // that grow the file raise it; the file may have grown further behind our back, so a seek
  // beyond it asks again.
  int64_t known_records_ = 0;
  size_t read_ahead_bytes_ = 0;
  std::vector<unsigned char> cache_;
  int64_t cache_first_ = 0;  // record number of the first record in cache_
  int64_t cache_records_ = 0;
};

}  // namespace hord
