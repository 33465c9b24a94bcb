/*
 * Asks the host first whether the path is itself the root of a mount. Without a yes there, the
 * whole mount table is read and each mount point on the file's device is compared with the file by
 * inode. The first one that is that same file decides the answer: the path itself, or another
 * place. A failed look or read leaves the default answer, no split.
 */
#include "platform/files/mount_check.h"

#include <fcntl.h>
#include <sys/sysmacros.h>

#include <sstream>
#include <vector>

#include "platform/files/file_descriptor.h"
#include "platform/files/file_name.h"

namespace hord {
namespace {

constexpr char kMountTable[] = "/proc/self/mountinfo";

// The mount table's own escapes of space, tab, newline and backslash (\040 and the like).
std::string Unescaped(const std::string& field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    // An escape needs the backslash and three octal digits; anything else is copied as it stands.
    // In "a\040b" the digits "040" give 32, a space, and skipping three more lets the loop go on
    // at "b".
    if (field[i] == '\\' && field.size() - i >= 4) {
      const std::string digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        text += static_cast<char>(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    text += field[i];
  }
  return text;
}

bool ReadMountTable(FileSystem& files, std::string& table) {
  FileDescriptor fd;
  if (files.Open(kMountTable, O_RDONLY | O_CLOEXEC, fd).failed()) return false;
  char block[8192];
  for (;;) {
    FileResult got = fd.ReadFully(block, sizeof block);
    if (got.failed()) return false;
    table.append(block, static_cast<size_t>(got.moved));
    // A block that is not full marks the end. A table of exactly 8192 bytes takes one more read,
    // which moves 0.
    if (got.moved < static_cast<int64_t>(sizeof block)) return true;
  }
}

}  // namespace

MountSplit FindMountSplit(FileSystem& files, const std::string& path, const struct stat& file) {
  MountSplit split;
  if (FileResult root = files.MountRoot(path); root.ok() && root.moved == 1) {
    split.kind = MountSplit::Kind::kMountRoot;
    return split;
  }
  std::string table;
  if (!ReadMountTable(files, table)) return split;
  // The table writes a device in decimal as major:minor, so major 8 and minor 1 are looked for as
  // "8:1".
  const std::string device =
      std::to_string(major(file.st_dev)) + ":" + std::to_string(minor(file.st_dev));
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string id, parent, numbers, root, mount_point;
    if (!(fields >> id >> parent >> numbers >> root >> mount_point) || numbers != device) {
      continue;
    }
    const std::string place = Unescaped(mount_point);
    struct stat there;
    // A mounted folder on the same device drops out here; only a file mounted by itself can match.
    if (files.EntryStatus(place, there).failed() || !S_ISREG(there.st_mode) ||
        there.st_ino != file.st_ino || there.st_dev != file.st_dev) {
      continue;
    }
    if (place == path) {
      split.kind = MountSplit::Kind::kMountRoot;  // where statx cannot tell
      return split;
    }
    split.kind = MountSplit::Kind::kMountedElsewhere;
    split.elsewhere = place;
    return split;
  }
  return split;
}

std::string MountSplitWords(const MountSplit& split) {
  switch (split.kind) {
    case MountSplit::Kind::kNone:
      break;
    case MountSplit::Kind::kMountRoot:
      return "is mounted at its own name (a file bind-mounted there)";
    case MountSplit::Kind::kMountedElsewhere:
      return "is mounted at " + FileName::FromHost(split.elsewhere).DisplayText() +
             " too (a bind mount)";
  }
  return {};
}

}  // namespace hord
