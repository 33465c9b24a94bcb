#include "sort/work_file.h"

#include <sys/stat.h>

#include "platform/files/file_locks.h"
#include "platform/files/file_name.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

// Runs while the arguments for `file_` are evaluated, so an unreadable data bank raises before the
// work file is made.
struct stat BankInfo(FileSystem& files, const std::string& bank_path) {
  struct stat info;
  if (FileResult looked = files.PathStatus(bank_path, info); looked.failed()) {
    RaiseRunTimeError(DosCodeForErrno(looked.error), "open",
                      FileName::FromHost(bank_path).DisplayText());
  }
  return info;
}

}  // namespace

WorkFile::WorkFile(FileSystem& files, const std::string& path, const std::string& bank_path)
    : file_(files, path, BankInfo(files, bank_path), FileName::FromHost(bank_path).DisplayText(),
            "HordSort") {
  // Our own file, opened by us alone: only a host without record locks refuses, and then no
  // run had the lock on the old bank either.
  (void)TryRecordLock(file_.fd(), kOwnRunRange);
  block_.reserve(kRecordsPerWrite * AccountRecord::kSize);
}

void WorkFile::Append(const AccountRecord& record) {
  if (block_.size() == kRecordsPerWrite * AccountRecord::kSize) WriteBlock();
  block_.insert(block_.end(), record.bytes().begin(), record.bytes().end());
}

void WorkFile::WriteBlock() {
  if (block_.empty()) return;
  file_.Write(block_.data(), block_.size());
  block_.clear();
}

void WorkFile::Finish() {
  WriteBlock();
  file_.Finish();
}

}  // namespace hord
