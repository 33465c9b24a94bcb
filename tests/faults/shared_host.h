// Helpers for tests of a folder shared with other users: who owns a file, and programs and
// attackers run as the unprivileged user "nobody".
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/unprivileged.h"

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

// Runs a built program as "nobody" with its output in `output` (a file every user may
// write); its exit code.
inline int RunProgramAsNobody(const std::string& program, const std::vector<std::string>& args,
                              const std::string& output) {
  return RunUnprivileged([&] {
    int out = ::open(output.c_str(), O_WRONLY | O_TRUNC);
    ::dup2(out, 1);
    ::dup2(out, 2);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    return 127;
  });
}

}  // namespace hord::testing

#define SKIP_UNLESS_ROOT() \
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user"
