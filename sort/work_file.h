// The work file that a sort run writes the surviving accounts to, in order. Records are
// gathered in a block and written a block at a time: nothing reads the work file before it is
// finished, so how it is written is ours to choose, and one write per record was most of a
// sort's time. A work file that was not finished is incomplete and is erased, so that it cannot
// be taken for the data bank. From its creation
// it carries the run's own lock (rewrite_lock.h), so that once it has the bank's name a second
// run finds the bank held, as it found the old one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bank/account_record.h"
#include "platform/files/replacement_file.h"

namespace hord {

class WorkFile {
 public:
  // About 60 KiB a write.
  static constexpr size_t kRecordsPerWrite = 512;

  // Creates the file anew with the permission bits, owner and group of the data bank at
  // `bank_path`, before any record is in it. Refused (`Refusal`) when the name is taken or the
  // data bank's owner and group cannot be kept.
  WorkFile(FileSystem& files, const std::string& path, const std::string& bank_path);
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;

  void Append(const AccountRecord& record);
  // Writes what is left, puts the file on the disk and closes it.
  void Finish();

  // The file made, for the swap that puts it in the data bank's place.
  const FileIdentity& identity() const { return file_.identity(); }
  const FileDescriptor& fd() const { return file_.fd(); }
  const std::string& path() const { return file_.path(); }

 private:
  void WriteBlock();

  ReplacementFile file_;
  std::vector<uint8_t> block_;
};

}  // namespace hord
