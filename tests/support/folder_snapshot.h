// Everything a program could change in a folder: each entry's name, bytes, mode, owner, group,
// inode and modification time. Two snapshots compare equal only when nothing was created,
// changed, renamed or erased.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace hord::testing {

struct EntryState {
  std::vector<uint8_t> bytes;
  uint32_t mode = 0;
  uint32_t owner = 0;
  uint32_t group = 0;
  uint64_t inode = 0;
  int64_t modified_ns = 0;
  bool operator==(const EntryState&) const = default;
};

using FolderSnapshot = std::map<std::string, EntryState>;

FolderSnapshot SnapshotFolder(const std::string& path);

}  // namespace hord::testing
