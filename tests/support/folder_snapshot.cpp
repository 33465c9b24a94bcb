/*
 * Records the state of each entry directly inside a folder, without descending into subfolders,
 * keyed by its bare name.
 */
#include "tests/support/folder_snapshot.h"

#include <sys/stat.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace hord::testing {

FolderSnapshot SnapshotFolder(const std::string& path) {
  FolderSnapshot snapshot;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    struct stat info;
    // lstat describes a symbolic link itself, not its target.
    if (::lstat(entry.path().c_str(), &info) != 0) continue;
    EntryState state;
    // Entries of other kinds keep empty bytes; the type bits in `mode` tell them apart.
    if (S_ISREG(info.st_mode)) state.bytes = ReadBytes(entry.path());
    state.mode = info.st_mode;
    state.owner = info.st_uid;
    state.group = info.st_gid;
    state.inode = info.st_ino;
    state.modified_ns = int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
    snapshot[entry.path().filename().string()] = std::move(state);
  }
  return snapshot;
}

}  // namespace hord::testing
