// The work file that a sort run writes the surviving accounts to, in order: records are
// gathered 25 at a time and written one record per write. A work file that was not finished
// is incomplete and is erased, so that it cannot be taken for the data bank. From its creation
// it carries the run's own lock (rewrite_lock.h), so that once it has the bank's name a second
// run finds the bank held, as it found the old one.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "bank/account_record.h"
#include "platform/files/replacement_file.h"

namespace hord {

class WorkFile {
 public:
  static constexpr size_t kBatchSize = 25;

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
  void WriteBatch();

  ReplacementFile file_;
  std::array<AccountRecord, kBatchSize> batch_;
  size_t batch_count_ = 0;
};

}  // namespace hord
