// Helpers for tests of a folder shared with other users: who owns a file, and the users and
// groups that programs and attackers run as.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

namespace hord::testing {

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNobodyGroup = 65534;
inline constexpr gid_t kForeignGroup = 4242;  // a group "nobody" is not in

struct Owner {
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  ino_t inode = 0;
  bool operator==(const Owner&) const = default;
};

// Of the name itself: a symbolic link is not followed.
inline Owner OwnerOf(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return {};
  return {info.st_uid, info.st_gid, info.st_mode & 07777, info.st_ino};
}

inline void Own(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
  (void)!::chown(path.c_str(), uid, gid);
  ::chmod(path.c_str(), mode);
}

// The names in a folder.
inline std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* listing = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(listing)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    ::closedir(listing);
  }
  return names;
}

}  // namespace hord::testing

#define SKIP_UNLESS_ROOT() \
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user"
