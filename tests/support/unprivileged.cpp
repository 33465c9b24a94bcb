/*
 * Forks a child that sheds root before running the callback, then passes the result back as exit
 * status.
 */
#include "tests/support/unprivileged.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hord::testing {
namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

int RunUnprivileged(const std::function<int()>& work) {
  pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0) {
      // The uid goes last: once root is gone, the group calls would be refused.
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) _exit(254);
    }
    // _exit skips the atexit handlers and stdio flushing inherited from the parent; the mask turns
    // 256 into 0.
    _exit(work() & 0xFF);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void OpenToEveryone(const std::string& path) { ::chmod(path.c_str(), 0777); }

}  // namespace hord::testing
