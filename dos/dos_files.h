// The retrying file layer: file calls on host file descriptors that tolerate the door on other
// nodes holding the same files, and report every failure with one line and a pause instead of
// stopping the program.
//
// Opens are retried on every error but "file not found" (2) and "path not found" (3), reads on
// "access denied" (5) only, each up to `RetryCount` attempts. Every failure writes, at the
// cursor, " DOS error [text] on file [name] during [operation]", pauses three seconds and makes
// the call return -1 (open, create, read) or set `ShortWrite` (write). Only a missing file on
// open, and an empty name, pass silently.
//
// Names are program names (`FileName`); trailing characters with codes 0 to 32 are dropped,
// and no name is cut to a DOS length.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_name.h"
#include "platform/host.h"
#include "platform/host_open.h"

namespace hord {

inline constexpr int kNoHandle = -1;
inline constexpr int kInvalidHandle = 6;  // the DOS code for a handle that is not open

// Attempts an open or a read makes. Read once from RETRY_COUNT by `InitRetryCount`.
int16_t RetryCount();
// Sets `RetryCount` from the environment variable RETRY_COUNT; run at start-up.
void InitRetryCount();
// The count a RETRY_COUNT value gives: leading blanks, an optional sign, then decimal digits or
// "$" and hexadecimal digits, and nothing after. A missing, empty or unreadable value, and any
// value below 1, give 5; a value above 32,767 gives 32,767.
int16_t ParseRetryCount(const char* value);

// Makes `host` the one whose out sink takes the error lines and whose clock times the pauses,
// for the lifetime of this object. One is made at start-up, before the first file call.
class UseDosHost {
 public:
  explicit UseDosHost(Host& host);
  ~UseDosHost();
  UseDosHost(const UseDosHost&) = delete;
  UseDosHost& operator=(const UseDosHost&) = delete;

 private:
  Host* previous_;
};

// The name most recently given to an open, create or existence test of this layer, or bound
// to a `RetryText`; it is the name error lines show, whatever handle failed.
const std::string& CurrentName();
void SetCurrentName(const FileName& name);
// 0 after a call that succeeded, else the DOS error code of the last call.
int LastDosError();
// Set by every `DosWrite`: fewer bytes written than asked, a failed write included.
bool ShortWrite();
void ClearShortWrite();

enum class DosOperation { kOpen, kCreate, kRead, kWrite, kRecordSeek, kSeek };
// "FILE NOT FOUND", "DIR NOT FOUND", "ACCESS DENIED", or the code in decimal.
std::string DosErrorText(int code);
// The report of a failed call: the error line at the cursor and the three-second pause.
void ReportDosError(DosOperation operation, int code);

// A handle, or kNoHandle.
int RetryOpen(const FileName& name, FileAccess access);
// Creates the file, or empties an existing one, for reading and writing. One attempt.
int DosCreate(const FileName& name);
// The same at a host path of its own, while error lines name `shown` (the temporary file of a
// save).
int DosCreateAt(const std::string& host_path, const FileName& shown);
void DosClose(int handle);
// Bytes read (0 at the end of the file; fewer than asked only at the end), or -1.
int32_t RetryRead(int handle, void* buffer, uint16_t count);
void DosWrite(int handle, const void* buffer, uint16_t count);

enum class SeekMethod { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };
void DosSeek(int handle, int64_t offset, SeekMethod method);
// To record number x record size.
void SeekRecord(int handle, uint32_t record, uint16_t record_size, SeekMethod method);
// The position the last seek reached; -1 after a failed one.
int64_t SeekPosition();
// Moves a file open for reading and writing to the end of its text: before the first code 26
// of its last 128-byte block, or to its very end when that block holds none.
void SeekTextEnd(int handle);

// True when anything answers to the name: a file of any kind or a directory; with "*" or "?"
// in its last part, any entry of the folder that matches.
bool DosExists(const FileName& name);

}  // namespace hord
