/*
 * Carries out file calls in the DOS manner: a failure gets a DOS code, is printed with the file's
 * name and the operation, and is followed by a pause. Opens and reads may be tried again up to the
 * retry count, while creates, writes and seeks get one attempt. Reads, writes and seeks receive
 * just a handle, so they report under the name given last; a caller with several files open must
 * call `NameFile` when it turns from one to another. Failures go back to the caller as results.
 */
#include "dos/dos_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "dos/numbers.h"
#include "dos/timing.h"
#include "dos/wildcard.h"
#include "platform/files/busy_file_waits.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

constexpr int16_t kDefaultRetryCount = 5;
constexpr int32_t kErrorPauseMs = 3000;
constexpr int64_t kTextBlock = 128;
constexpr char kEndOfText = 26;

// Used for calls on an open handle, where a bad descriptor needs its own code; opens and creates
// report the code already in their result.
int CallErrorCode(int error_number) {
  return error_number == EBADF ? kInvalidHandle : DosCodeForErrno(error_number);
}

const char* OperationName(DosOperation operation) {
  switch (operation) {
    case DosOperation::kOpen:
      return "OPEN";
    case DosOperation::kCreate:
      return "CREAT";
    case DosOperation::kRead:
      return "READ";
    case DosOperation::kWrite:
      return "WRITE";
    case DosOperation::kRecordSeek:
      return "RSEEK";
    case DosOperation::kSeek:
      return "LSEEK";
  }
  return "";
}

// A folder that cannot be listed counts as holding no match, so `DosExists` answers false without
// a report.
bool AnyEntryMatches(FileSystem& files, const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  if (files.ListFolder(folder, names).failed()) return false;
  for (const std::string& name : names) {
    if (MatchesWildcard(pattern, name)) return true;
  }
  return false;
}

}  // namespace

// The result is from 1 to 32767, so a retry loop makes at least one attempt. A missing,
// unreadable, zero or negative value gives 5, and 40000 is held at 32767 because the cast to 16
// bits would turn it negative.
int16_t ParseRetryCount(const char* value) {
  if (value == nullptr) return kDefaultRetryCount;
  std::optional<int64_t> number = ParseWholeNumber(value, NumberDigits::kDecimalOrHex);
  if (!number || *number <= 0) return kDefaultRetryCount;
  return static_cast<int16_t>(std::min<int64_t>(*number, INT16_MAX));
}

// Drops spaces and control characters from the end. The unsigned cast matters: letters above 127
// could otherwise compare as negative and be cut off too. A name of blanks alone becomes empty,
// which opens, creates and `DosExists` take as nothing to do.
FileName DosName(const FileName& name) {
  std::string text = name.text();
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.pop_back();
  return name.WithText(text);
}

std::string DosErrorText(int code) {
  switch (code) {
    case kFileNotFound:
      return "FILE NOT FOUND";
    case kPathNotFound:
      return "DIR NOT FOUND";
    case kAccessDenied:
      return "ACCESS DENIED";
    default:
      return std::to_string(code);
  }
}

DosFiles::DosFiles(Host& host)
    : host_(host),
      retry_count_(ParseRetryCount(
          host.settings().retry_count ? host.settings().retry_count->c_str() : nullptr)) {}

// The name is remembered even when it is empty or merely looked up: a `DosExists` between an open
// and a read changes the name a failed read is reported under.
FileName DosFiles::Named(const FileName& name) {
  FileName named = DosName(name);
  current_name_ = named.DisplayText();
  return named;
}

void DosFiles::NameFile(const FileName& name) { Named(name); }

// The pause follows each report, the last one included, so an open that fails five times holds the
// program for about 15 seconds.
void DosFiles::ReportDosError(DosOperation operation, int code) {
  WriteNamed(host_.err(), " DOS error [" + DosErrorText(code) + "] on file [", current_name_,
             std::string("] during [") + OperationName(operation) + "]\r\n");
  WaitMs(host_.clock(), kErrorPauseMs);
}

FileResult DosFiles::RetryOpen(HostFile& file, FileAccess access, FileDescriptor& handle) {
  (void)handle.Close();  // whatever it held before is not this open's to report
  FileResult opened;
  // With an empty name no open is tried and the result carries no error, so callers have to look
  // at `handle` to know whether they have a file.
  if (Named(file.name()).empty()) return opened;
  for (int attempt = 1; attempt <= retry_count_; ++attempt) {
    opened = file.OpenExisting(access, handle);
    if (handle.is_open()) return opened;
    // A missing file is returned without a message, a pause or another try.
    if (opened.code == kFileNotFound) return opened;
    ReportDosError(DosOperation::kOpen, opened.code);
    // A file another program is replacing was waited for already (busy_file_waits.h): trying
    // again would only wait as long once more for each retry.
    if (opened.code == kPathNotFound || IsBusyOpen(opened)) break;
  }
  return opened;
}

FileResult DosFiles::RetryOpen(const FileName& name, FileAccess access, FileDescriptor& handle) {
  HostFile file(file_system(), DosName(name));
  return RetryOpen(file, access, handle);
}

FileResult DosFiles::Created(FileResult created) {
  if (created.failed()) ReportDosError(DosOperation::kCreate, created.code);
  return created;
}

FileResult DosFiles::DosCreate(HostFile& file, mode_t new_file_mode, FileDescriptor& handle) {
  (void)handle.Close();  // whatever it held before is not this create's to report
  if (Named(file.name()).empty()) return {};
  return Created(file.CreateOrEmpty(FileAccess::kReadWrite, new_file_mode, handle));
}

FileResult DosFiles::DosCreate(const FileName& name, mode_t new_file_mode, FileDescriptor& handle) {
  HostFile file(file_system(), DosName(name));
  return DosCreate(file, new_file_mode, handle);
}

// Reports a create that was carried out elsewhere, under the name `shown`. If that name is empty,
// `created` is dropped and a blank result returned.
FileResult DosFiles::DosCreated(const FileName& shown, FileResult created) {
  if (Named(shown).empty()) return {};
  return Created(created);
}

FileResult DosFiles::RetryRead(const FileDescriptor& handle, void* buffer, uint16_t count) {
  FileResult got;
  for (int attempt = 1; attempt <= retry_count_; ++attempt) {
    // Read on to the count, so that a short answer always means the end of the file.
    got = handle.ReadFully(buffer, count);
    if (got.ok()) return got;
    // What came in before the failure is read again by the next attempt, not skipped; where
    // the way back fails, no attempt may read from the wrong place.
    const bool back = got.moved == 0 || handle.Seek(static_cast<off_t>(-got.moved), SEEK_CUR).ok();
    // A failed read counts as no bytes, although the buffer may have been partly filled: a failure
    // after 40 of 128 bytes gives 0.
    got.moved = 0;
    got.code = CallErrorCode(got.error);
    ReportDosError(DosOperation::kRead, got.code);
    // Access denied is the one code worth another attempt; others end the loop after a single
    // report.
    if (got.code != kAccessDenied || !back) break;
  }
  return got;
}

FileResult DosFiles::DosWrite(const FileDescriptor& handle, const void* buffer, uint16_t count) {
  FileResult put = handle.WriteAll(buffer, count);
  if (put.failed()) {
    put.code = CallErrorCode(put.error);
    ReportDosError(DosOperation::kWrite, put.code);
  }
  return put;
}

FileResult DosFiles::SeekTo(const FileDescriptor& handle, int64_t offset, SeekMethod method,
                            DosOperation operation) {
  // `method` is passed on as the system's own seek origin, so the values of `SeekMethod` must stay
  // equal to SEEK_SET, SEEK_CUR and SEEK_END.
  FileResult reached = handle.Seek(static_cast<off_t>(offset), static_cast<int>(method));
  if (reached.failed()) {
    reached.code = CallErrorCode(reached.error);
    ReportDosError(operation, reached.code);
  }
  return reached;
}

FileResult DosFiles::DosSeek(const FileDescriptor& handle, int64_t offset, SeekMethod method) {
  return SeekTo(handle, offset, method, DosOperation::kSeek);
}

FileResult DosFiles::SeekRecord(const FileDescriptor& handle, uint32_t record, uint16_t record_size,
                                SeekMethod method) {
  // Widened before multiplying: record 50,000,000 of 100 bytes lies at 5,000,000,000, beyond 32
  // bits. Records count from 0.
  return SeekTo(handle, static_cast<int64_t>(record) * record_size, method,
                DosOperation::kRecordSeek);
}

// Leaves the handle where new text belongs: on the first end-of-text mark in the last block, so
// that an append writes over it, or at the end of the file if there is none. A mark in an earlier
// block is not looked for.
void DosFiles::SeekTextEnd(const FileDescriptor& handle) {
  FileResult end = DosSeek(handle, 0, SeekMethod::kFromEnd);
  if (end.failed() || end.moved <= 0) return;
  const int64_t length = end.moved;
  // Start of the block holding the last byte. Length 300 gives 256, and a mark at index 10 of the
  // 44 bytes read puts the handle at 266. Without the minus one, length 256 would give an empty
  // block at 256 instead of the full one at 128.
  const int64_t block = (length - 1) / kTextBlock * kTextBlock;
  // A failed seek is reported by DosSeek itself, as every call of the layer is.
  (void)DosSeek(handle, block, SeekMethod::kFromStart);
  char bytes[kTextBlock];
  FileResult got = RetryRead(handle, bytes, kTextBlock);
  if (got.failed()) {
    // Nothing was read: append after everything rather than over bytes never seen.
    (void)DosSeek(handle, length, SeekMethod::kFromStart);
    return;
  }
  const void* mark = std::memchr(bytes, kEndOfText, static_cast<size_t>(got.moved));
  int64_t text_end = mark != nullptr ? static_cast<const char*>(mark) - bytes : got.moved;
  (void)DosSeek(handle, block + text_end, SeekMethod::kFromStart);
}

// Only the last part of the name is checked for wildcards. A plain name is looked up directly; a
// pattern is tried against the names in its folder until one fits.
bool DosFiles::DosExists(const FileName& name) {
  FileName named = Named(name);
  if (named.empty()) return false;
  std::string literal = named.LiteralPath();
  std::string::size_type slash = literal.rfind('/');
  std::string last = slash == std::string::npos ? literal : literal.substr(slash + 1);
  FileSystem& files = file_system();
  if (!HasWildcard(last)) {
    struct stat info;
    return files.PathStatus(named.HostPath(files), info).ok();
  }
  // No slash means the current folder. For a pattern right under the root, such as /X*, the slash
  // itself is kept, since cutting before it would leave an empty folder name.
  std::string folder = slash == std::string::npos ? "." : literal.substr(0, slash == 0 ? 1 : slash);
  return AnyEntryMatches(files, ResolveHostPath(files, folder), last);
}

}  // namespace hord
