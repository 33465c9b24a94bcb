#include "dos/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "dos/numbers.h"
#include "dos/tick_wait.h"
#include "dos/wildcard.h"
#include "platform/runtime_error.h"
#include "platform/text_sink.h"

namespace hord {
namespace {

constexpr int16_t kDefaultRetryCount = 5;
constexpr int32_t kErrorPauseMs = 3000;
constexpr int64_t kTextBlock = 128;
constexpr char kEndOfText = 26;

int16_t retry_count = kDefaultRetryCount;
std::string current_name;
int last_dos_error = 0;
bool short_write = false;
int64_t seek_position = 0;

// Drops trailing characters with codes 0 to 32 and makes the name current. An empty result
// ends the call before any host call.
FileName NameTheFile(const FileName& name) {
  std::string text = name.text();
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.pop_back();
  FileName named = name.WithText(text);
  current_name = named.DisplayText();
  last_dos_error = 0;
  return named;
}

int CallErrorCode(int error_number) {
  return error_number == EBADF ? kInvalidHandle : DosCodeForErrno(error_number);
}

int CreatePath(const std::string& path) {
  HostOpen created = CreateOrEmpty(path);
  if (created.fd >= 0) {
    last_dos_error = 0;
    return created.fd;
  }
  ReportDosError(DosOperation::kCreate, created.code);
  return kNoHandle;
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

void SeekTo(int handle, int64_t offset, SeekMethod method, DosOperation operation) {
  off_t reached = ::lseek(handle, static_cast<off_t>(offset), static_cast<int>(method));
  if (reached < 0) {
    seek_position = -1;
    ReportDosError(operation, CallErrorCode(errno));
    return;
  }
  last_dos_error = 0;
  seek_position = reached;
}

bool AnyEntryMatches(const std::string& folder, const std::string& pattern) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (MatchesWildcard(pattern, name)) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

int16_t RetryCount() { return retry_count; }

void InitRetryCount() { retry_count = ParseRetryCount(std::getenv("RETRY_COUNT")); }

int16_t ParseRetryCount(const char* value) {
  if (value == nullptr) return kDefaultRetryCount;
  std::optional<int64_t> number = ParseWholeNumber(value, NumberDigits::kDecimalOrHex);
  if (!number || *number <= 0) return kDefaultRetryCount;
  return static_cast<int16_t>(std::min<int64_t>(*number, INT16_MAX));
}

const std::string& CurrentName() { return current_name; }

void SetCurrentName(const FileName& name) { NameTheFile(name); }

int LastDosError() { return last_dos_error; }

bool ShortWrite() { return short_write; }

void ClearShortWrite() { short_write = false; }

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

void ReportDosError(DosOperation operation, int code) {
  last_dos_error = code;
  WriteAtCursor(" DOS error [" + DosErrorText(code) + "] on file [" + current_name + "] during [" +
                OperationName(operation) + "]\r\n");
  TickWait(kErrorPauseMs);
}

int RetryOpen(const FileName& name, FileAccess access) {
  FileName named = NameTheFile(name);
  if (named.empty()) return kNoHandle;
  for (int attempt = 1; attempt <= retry_count; ++attempt) {
    HostOpen opened = OpenExisting(named, access);
    int code = opened.code;
    if (opened.fd >= 0) {
      last_dos_error = 0;
      return opened.fd;
    }
    if (code == kFileNotFound) {
      last_dos_error = code;
      return kNoHandle;
    }
    ReportDosError(DosOperation::kOpen, code);
    if (code == kPathNotFound) break;
  }
  return kNoHandle;
}

int DosCreate(const FileName& name) {
  FileName named = NameTheFile(name);
  if (named.empty()) return kNoHandle;
  return CreatePath(named.HostPath());
}

int DosCreateAt(const std::string& host_path, const FileName& shown) {
  NameTheFile(shown);
  if (host_path.empty()) return kNoHandle;
  return CreatePath(host_path);
}

void DosClose(int handle) {
  if (handle >= 0) ::close(handle);
}

int32_t RetryRead(int handle, void* buffer, uint16_t count) {
  for (int attempt = 1; attempt <= retry_count; ++attempt) {
    // Read on to the count, so that a short answer always means the end of the file.
    uint16_t done = 0;
    int error_number = 0;
    while (done < count) {
      ssize_t got = ::read(handle, static_cast<char*>(buffer) + done, count - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) error_number = errno;
      if (got <= 0) break;
      done = static_cast<uint16_t>(done + got);
    }
    if (error_number == 0) {
      last_dos_error = 0;
      return done;
    }
    int code = CallErrorCode(error_number);
    ReportDosError(DosOperation::kRead, code);
    if (code != kAccessDenied) break;
  }
  return -1;
}

void DosWrite(int handle, const void* buffer, uint16_t count) {
  uint16_t done = 0;
  int error_number = 0;
  while (done < count) {
    ssize_t put = ::write(handle, static_cast<const char*>(buffer) + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) error_number = errno;
    if (put <= 0) break;
    done = static_cast<uint16_t>(done + put);
  }
  short_write = done != count;
  if (error_number != 0) {
    ReportDosError(DosOperation::kWrite, CallErrorCode(error_number));
  } else {
    last_dos_error = 0;
  }
}

void DosSeek(int handle, int64_t offset, SeekMethod method) {
  SeekTo(handle, offset, method, DosOperation::kSeek);
}

void SeekRecord(int handle, uint32_t record, uint16_t record_size, SeekMethod method) {
  SeekTo(handle, static_cast<int64_t>(record) * record_size, method, DosOperation::kRecordSeek);
}

int64_t SeekPosition() { return seek_position; }

void SeekTextEnd(int handle) {
  DosSeek(handle, 0, SeekMethod::kFromEnd);
  const int64_t length = seek_position;
  if (length <= 0) return;
  const int64_t block = (length - 1) / kTextBlock * kTextBlock;
  DosSeek(handle, block, SeekMethod::kFromStart);
  char bytes[kTextBlock];
  int32_t got = RetryRead(handle, bytes, kTextBlock);
  if (got < 0) {
    // Nothing was read: append after everything rather than over bytes never seen.
    DosSeek(handle, length, SeekMethod::kFromStart);
    return;
  }
  const void* mark = std::memchr(bytes, kEndOfText, static_cast<size_t>(got));
  int64_t text_end = mark != nullptr ? static_cast<const char*>(mark) - bytes : got;
  DosSeek(handle, block + text_end, SeekMethod::kFromStart);
}

bool DosExists(const FileName& name) {
  FileName named = NameTheFile(name);
  if (named.empty()) return false;
  std::string literal = named.LiteralPath();
  std::string::size_type slash = literal.rfind('/');
  std::string last = slash == std::string::npos ? literal : literal.substr(slash + 1);
  if (!HasWildcard(last)) {
    struct stat info;
    return ::stat(named.HostPath().c_str(), &info) == 0;
  }
  std::string folder = slash == std::string::npos ? "." : literal.substr(0, slash == 0 ? 1 : slash);
  return AnyEntryMatches(ResolveHostPath(folder), last);
}

}  // namespace hord
