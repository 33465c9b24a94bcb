#include "platform/runtime_error.h"

#include <cerrno>

namespace hord {
namespace {

// A configuration may name a file by an empty line.
std::string_view Shown(std::string_view file) {
  return file.empty() ? std::string_view("a file with no name") : file;
}

std::string Opening(int code, std::string_view operation) {
  return "Runtime error " + std::to_string(code) + " at " + std::string(operation) + " of ";
}

const char* Hint(int code) {
  switch (code) {
    case kFileNotFound:
      return "file not found";
    case kPathNotFound:
      return "path not found";
    case kTooManyOpenFiles:
      return "too many open files";
    case kAccessDenied:
      return "access denied";
    case kDiskReadError:
      return "read past the end of the file";
    case kDiskWriteError:
      return "write failed, disk full?";
    case kFileNotOpen:
      return "file not open";
    default:
      return "I/O error";
  }
}

std::string Closing(const RunTimeError& error) {
  const std::string closing = std::string(" (") + Hint(error.code()) + ").";
  return error.note().empty() ? closing : closing + " " + error.note();
}

}  // namespace

RunTimeError::RunTimeError(int code, std::string_view operation, std::string_view file)
    : std::runtime_error(Opening(code, operation) + std::string(Shown(file))),
      code_(code),
      operation_(operation),
      file_(file) {}

RunTimeError::RunTimeError(int code, std::string_view operation, std::string_view file,
                           std::string_view note)
    : RunTimeError(code, operation, file) {
  note_ = note;
}

void RaiseRunTimeError(int code, std::string_view operation, std::string_view file) {
  throw RunTimeError(code, operation, file);
}

void RaiseRunTimeError(int code, std::string_view operation, std::string_view file,
                       std::string_view note) {
  throw RunTimeError(code, operation, file, note);
}

int DosCodeForErrno(int error_number) {
  switch (error_number) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kDiskWriteError;
    default:
      // Any errno not listed above, 0 included, also becomes 5.
      return kAccessDenied;  // EACCES, EPERM, EROFS, EISDIR, EBUSY, ETXTBSY ...
  }
}

std::string RunTimeErrorLine(const RunTimeError& error) { return error.what() + Closing(error); }

void WriteRunTimeErrorLine(TextSink& out, const RunTimeError& error) {
  WriteNamed(out, Opening(error.code(), error.operation()), Shown(error.file()),
             Closing(error) + "\r\n");
}

}  // namespace hord
