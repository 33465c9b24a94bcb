// A file that a rename cannot replace without splitting it: a file bind-mounted at its own name
// (the root of a mount), or one that this program's mount namespace shows bind-mounted at
// another place too (a node's folder in a container set-up). A bind mount adds no link, so the
// link count does not tell. Binds made in other mount namespaces cannot be seen from here.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/files/file_system.h"

namespace hord {

struct MountSplit {
  enum class Kind { kNone, kMountRoot, kMountedElsewhere };
  Kind kind = Kind::kNone;
  std::string elsewhere;  // kMountedElsewhere: the other place, as the mount table names it
  explicit operator bool() const { return kind != Kind::kNone; }
};

// For the file at `path` (its own path, no link on the way) whose status is `file`. What the
// host cannot tell (no statx attribute, no readable mount table) counts as no split.
MountSplit FindMountSplit(FileSystem& files, const std::string& path, const struct stat& file);

// Why, in a sysop's words, to follow the file's name: "is mounted at its own name (a file
// bind-mounted there)".
std::string MountSplitWords(const MountSplit& split);

}  // namespace hord
