// The numbered run-time error of the old language's run time.
//
// A failing file operation that the programs do not check themselves ends the program with a
// number: the DOS error code of a failed open or create (2 file not found, 3 path not found,
// 5 access denied) or the run time's own code (100 read past the end, 101 failed write, 103 file
// not open). Here it is one exception type, thrown at the failing call and caught once by RunMain,
// which prints it and exits with the number.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/text_sink.h"

namespace hord {

enum RunTimeCode : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kDiskReadError = 100,
  kDiskWriteError = 101,
  kFileNotOpen = 103,
};

class RunTimeError : public std::runtime_error {
 public:
  // `operation` is what was being done ("open", "read", "write" ...), `file` the name the
  // program knows the file by.
  RunTimeError(int code, std::string_view operation, std::string_view file);
  // With a sentence the line ends in, for what the failure may have left behind.
  RunTimeError(int code, std::string_view operation, std::string_view file, std::string_view note);

  int code() const { return code_; }
  const std::string& operation() const { return operation_; }
  const std::string& file() const { return file_; }
  const std::string& note() const { return note_; }

 private:
  int code_;
  std::string operation_;
  std::string file_;
  std::string note_;
};

[[noreturn]] void RaiseRunTimeError(int code, std::string_view operation, std::string_view file);
[[noreturn]] void RaiseRunTimeError(int code, std::string_view operation, std::string_view file,
                                    std::string_view note);

// The DOS error code that stands for a host errno on an open, create, erase or rename.
int DosCodeForErrno(int error_number);

// The one line a program prints for a run-time error, without line end:
// "Runtime error 2 at open of HORD.DAT (file not found).", and the note after it when there is
// one: "Runtime error 101 at write of HORD.DAT (write failed, disk full?). Record 3 may be torn."
std::string RunTimeErrorLine(const RunTimeError& error);
// The same with its line end on a sink, the file name shown as data.
void WriteRunTimeErrorLine(TextSink& out, const RunTimeError& error);

}  // namespace hord
