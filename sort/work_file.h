// The work file that a sort run writes the surviving accounts to, in order: records are
// gathered 25 at a time and written one record per write.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "bank/account_record.h"
#include "platform/typed_file.h"

namespace hord {

class WorkFile {
 public:
  static constexpr size_t kBatchSize = 25;

  // Creates the file (an existing one is emptied) with the permissions, owner and group of
  // the file at `model_path`, before any record is in it.
  WorkFile(const std::string& path, const std::string& model_path);
  // A work file that was not finished is incomplete and is erased, so that it cannot be taken
  // for the data bank.
  ~WorkFile();
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;

  void Append(const AccountRecord& record);
  // Writes what is left, closes the file and puts it on the disk.
  void Finish();

 private:
  void WriteBatch();

  std::string path_;
  TypedFile file_;
  std::array<AccountRecord, kBatchSize> batch_;
  size_t batch_count_ = 0;
  bool finished_ = false;
};

}  // namespace hord
