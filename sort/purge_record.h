// The purge record, HORD.PRG beside HORD.DAT: every account a sort purged (idle, zero or with
// a blank or invalid date; never the empty records of deleted accounts) as its whole record,
// in the bank's format, so that it can be listed and its accounts restored.
//
// The records go in after the last check of the data bank, while the run still holds it for the
// rotation, and are on the disk before the rename that drops them from the bank: a crash at any
// moment leaves each purged account in the backup or here. A run that does not rotate takes
// them back out, so a run that gives up, or sorts again, adds nothing twice; a run killed
// before it could is told by the file's tail. Once the bank is replaced they stay, whatever
// fails after.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bank/account_record.h"
#include "platform/files/append_file.h"

namespace hord {

class PurgeRecord {
 public:
  // The record at `path`, beside the data bank `bank_shown` whose owner, group and permission
  // bits `bank_info` holds. Nothing is opened or made until there is something to append.
  PurgeRecord(FileSystem& files, std::string path, const struct stat& bank_info,
              std::string bank_shown);
  // Cuts the file back to its old length unless `Keep` was called.
  ~PurgeRecord();
  PurgeRecord(const PurgeRecord&) = delete;
  PurgeRecord& operator=(const PurgeRecord&) = delete;

  // Record `index` of those to append: its bytes, valid while the append runs.
  using RecordAt = std::function<const uint8_t*(size_t index)>;

  // Opens (or makes) the file and appends `count` records at its end, where a partial record
  // left there by a run cut short is written over, and puts them on the disk. Nothing happens
  // for no records, nor when the file ends with these very records (a run stopped before its
  // replacement put them there). They are taken a block at a time, so that a purge of most of
  // a bank needs no copy of them all.
  void Append(size_t count, const RecordAt& record);
  // The rotation happened: the records stay.
  void Keep() { kept_ = true; }

  int32_t added() const { return added_; }
  // The record number (from 1, as HordList numbers it) the first record appended took.
  int64_t first_added() const { return old_length_ / AccountRecord::kSize + 1; }
  const std::string& path() const { return path_; }

 private:
  FileSystem& files_;
  std::string path_;
  const struct stat& bank_info_;
  std::string bank_shown_;
  std::optional<AppendFile> file_;
  int64_t old_length_ = 0;
  int32_t added_ = 0;
  bool kept_ = false;
};

}  // namespace hord
