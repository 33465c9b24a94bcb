#include "dos/dos_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "dos/numbers.h"
#include "dos/timing.h"
#include "dos/wildcard.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

constexpr int16_t kDefaultRetryCount = 5;
constexpr int32_t kErrorPauseMs = 3000;
constexpr int64_t kTextBlock = 128;
constexpr char kEndOfText = 26;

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

int16_t ParseRetryCount(const char* value) {
  if (value == nullptr) return kDefaultRetryCount;
  std::optional<int64_t> number = ParseWholeNumber(value, NumberDigits::kDecimalOrHex);
  if (!number || *number <= 0) return kDefaultRetryCount;
  return static_cast<int16_t>(std::min<int64_t>(*number, INT16_MAX));
}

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

FileName DosFiles::Named(const FileName& name) {
  FileName named = DosName(name);
  current_name_ = named.DisplayText();
  return named;
}

void DosFiles::NameFile(const FileName& name) { Named(name); }

void DosFiles::ReportDosError(DosOperation operation, int code) {
  WriteNamed(host_.err(), " DOS error [" + DosErrorText(code) + "] on file [", current_name_,
             std::string("] during [") + OperationName(operation) + "]\r\n");
  WaitMs(host_.clock(), kErrorPauseMs);
}

DosOpen DosFiles::RetryOpen(HostFile& file, FileAccess access) {
  DosOpen result;
  if (Named(file.name()).empty()) return result;
  for (int attempt = 1; attempt <= retry_count_; ++attempt) {
    HostOpen opened = file.OpenExisting(access);
    result.dos_code = opened.code;
    if (opened.fd.is_open()) {
      result.handle = std::move(opened.fd);
      return result;
    }
    if (opened.code == kFileNotFound) return result;
    ReportDosError(DosOperation::kOpen, opened.code);
    if (opened.code == kPathNotFound) break;
  }
  return result;
}

DosOpen DosFiles::RetryOpen(const FileName& name, FileAccess access) {
  HostFile file(DosName(name));
  return RetryOpen(file, access);
}

DosOpen DosFiles::Created(HostOpen created) {
  DosOpen result;
  result.dos_code = created.code;
  if (created.fd.is_open()) {
    result.handle = std::move(created.fd);
  } else {
    ReportDosError(DosOperation::kCreate, created.code);
  }
  return result;
}

DosOpen DosFiles::DosCreate(HostFile& file, mode_t new_file_mode) {
  if (Named(file.name()).empty()) return DosOpen();
  return Created(file.CreateOrEmpty(FileAccess::kReadWrite, new_file_mode));
}

DosOpen DosFiles::DosCreate(const FileName& name, mode_t new_file_mode) {
  HostFile file(DosName(name));
  return DosCreate(file, new_file_mode);
}

DosOpen DosFiles::DosCreated(const FileName& shown, HostOpen created) {
  if (Named(shown).empty()) return DosOpen();
  return Created(std::move(created));
}

DosResult DosFiles::RetryRead(const FileDescriptor& handle, void* buffer, uint16_t count) {
  DosResult result;
  for (int attempt = 1; attempt <= retry_count_; ++attempt) {
    // Read on to the count, so that a short answer always means the end of the file.
    IoResult got = ReadFully(handle.get(), buffer, count);
    if (!got.failed()) {
      result.bytes = static_cast<int32_t>(got.bytes);
      result.dos_code = 0;
      return result;
    }
    result.bytes = -1;
    result.dos_code = CallErrorCode(got.error);
    ReportDosError(DosOperation::kRead, result.dos_code);
    if (result.dos_code != kAccessDenied) break;
  }
  return result;
}

DosResult DosFiles::DosWrite(const FileDescriptor& handle, const void* buffer, uint16_t count) {
  IoResult put = WriteAll(handle.get(), buffer, count);
  DosResult result;
  result.bytes = static_cast<int32_t>(put.bytes);
  result.short_write = !put.complete(count);
  if (put.failed()) {
    result.dos_code = CallErrorCode(put.error);
    ReportDosError(DosOperation::kWrite, result.dos_code);
  }
  return result;
}

int64_t DosFiles::SeekTo(const FileDescriptor& handle, int64_t offset, SeekMethod method,
                         DosOperation operation) {
  off_t reached = ::lseek(handle.get(), static_cast<off_t>(offset), static_cast<int>(method));
  if (reached < 0) {
    ReportDosError(operation, CallErrorCode(errno));
    return -1;
  }
  return reached;
}

int64_t DosFiles::DosSeek(const FileDescriptor& handle, int64_t offset, SeekMethod method) {
  return SeekTo(handle, offset, method, DosOperation::kSeek);
}

int64_t DosFiles::SeekRecord(const FileDescriptor& handle, uint32_t record, uint16_t record_size,
                             SeekMethod method) {
  return SeekTo(handle, static_cast<int64_t>(record) * record_size, method,
                DosOperation::kRecordSeek);
}

void DosFiles::SeekTextEnd(const FileDescriptor& handle) {
  const int64_t length = DosSeek(handle, 0, SeekMethod::kFromEnd);
  if (length <= 0) return;
  const int64_t block = (length - 1) / kTextBlock * kTextBlock;
  DosSeek(handle, block, SeekMethod::kFromStart);
  char bytes[kTextBlock];
  DosResult got = RetryRead(handle, bytes, kTextBlock);
  if (got.bytes < 0) {
    // Nothing was read: append after everything rather than over bytes never seen.
    DosSeek(handle, length, SeekMethod::kFromStart);
    return;
  }
  const void* mark = std::memchr(bytes, kEndOfText, static_cast<size_t>(got.bytes));
  int64_t text_end = mark != nullptr ? static_cast<const char*>(mark) - bytes : got.bytes;
  DosSeek(handle, block + text_end, SeekMethod::kFromStart);
}

bool DosFiles::DosExists(const FileName& name) {
  FileName named = Named(name);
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
