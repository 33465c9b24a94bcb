// The retrying file layer: file calls on host file descriptors that tolerate the door on other
// nodes holding the same files, and report every failure with one line and a pause instead of
// stopping the program.
//
// Opens are retried on every error but "file not found" (2) and "path not found" (3) (and a
// file another program is replacing, which the host's file system has waited for), reads on
// "access denied" (5) only, each up to RETRY_COUNT attempts. Every failure writes, at the
// cursor, " DOS error [text] on file [name] during [operation]", pauses three seconds and makes
// the call fail: no handle from an open or create, -1 bytes from a read, a short write from a
// write. Only a missing file on open, and an empty name, pass silently. The name shown is the
// one last given to this layer, whatever handle failed.
//
// Names are program names (`FileName`); trailing characters with codes 0 to 32 are dropped,
// and no name is cut to a DOS length.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/file_descriptor.h"
#include "platform/files/file_name.h"
#include "platform/files/host_open.h"
#include "platform/host.h"

namespace hord {

inline constexpr int kInvalidHandle = 6;  // the DOS code for a handle that is not open

// The count a RETRY_COUNT value gives: leading blanks, an optional sign, then decimal digits or
// "$" and hexadecimal digits, and nothing after. A missing, empty or unreadable value, and any
// value below 1, give 5; a value above 32,767 gives 32,767.
int16_t ParseRetryCount(const char* value);

// A name as the layer takes it: trailing characters with codes 0 to 32 dropped.
FileName DosName(const FileName& name);

enum class DosOperation { kOpen, kCreate, kRead, kWrite, kRecordSeek, kSeek };
enum class SeekMethod { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };

// "FILE NOT FOUND", "DIR NOT FOUND", "ACCESS DENIED", or the code in decimal.
std::string DosErrorText(int code);

class DosFiles {
 public:
  // Takes RETRY_COUNT from the host's start-up settings. Error lines go to `host.err()`, their
  // pauses to its clock.
  explicit DosFiles(Host& host);
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  // The file system every call of the layer goes through: the host's.
  FileSystem& file_system() { return host_.files(); }

  // Makes the name the one error lines show (AssignRetry binding a text file to it).
  void NameFile(const FileName& name);

  // Every call answers with the DOS code of a failure in `code` (0 for a missing file on open
  // and for an empty name too, which pass silently).

  // RetryOpen, into `handle` (not open after a failure). The file's name must come from
  // `DosName`; it remembers where it was found.
  FileResult RetryOpen(HostFile& file, FileAccess access, FileDescriptor& handle);
  FileResult RetryOpen(const FileName& name, FileAccess access, FileDescriptor& handle);
  // DosCreate: creates the file, or empties an existing plain one, for reading and writing.
  // One attempt. A new file gets `new_file_mode` (see new_file.h); a symbolic link at the name
  // is refused.
  FileResult DosCreate(HostFile& file, mode_t new_file_mode, FileDescriptor& handle);
  FileResult DosCreate(const FileName& name, mode_t new_file_mode, FileDescriptor& handle);
  // A create made elsewhere (the temporary file of a save), reported as DosCreate reports,
  // with error lines naming `shown`.
  FileResult DosCreated(const FileName& shown, FileResult created);

  // RetryRead: the bytes read in `moved` (0 at the end of the file; fewer than asked only at
  // the end), none after a failure.
  FileResult RetryRead(const FileDescriptor& handle, void* buffer, uint16_t count);
  // DosWrite: one attempt. Fewer bytes moved than asked is a short write, a failed one
  // included.
  FileResult DosWrite(const FileDescriptor& handle, const void* buffer, uint16_t count);

  // DosSeek and SeekRecord (to record number x record size): the position reached in `moved`.
  FileResult DosSeek(const FileDescriptor& handle, int64_t offset, SeekMethod method);
  FileResult SeekRecord(const FileDescriptor& handle, uint32_t record, uint16_t record_size,
                        SeekMethod method);
  // Moves a file open for reading and writing to the end of its text: before the first code 26
  // of its last 128-byte block, or to its very end when that block holds none.
  void SeekTextEnd(const FileDescriptor& handle);

  // DosExists: true when anything answers to the name: a file of any kind or a directory; with
  // "*" or "?" in its last part, any entry of the folder that matches.
  bool DosExists(const FileName& name);

  // The report of a failed call: the error line at the cursor and the three-second pause.
  void ReportDosError(DosOperation operation, int code);

  Host& host() { return host_; }

 private:
  // The name without its trailing blanks and controls, made the current name.
  FileName Named(const FileName& name);
  FileResult Created(FileResult created);
  FileResult SeekTo(const FileDescriptor& handle, int64_t offset, SeekMethod method,
                    DosOperation operation);

  Host& host_;
  const int16_t retry_count_;
  std::string current_name_;  // as error lines show it
};

}  // namespace hord
