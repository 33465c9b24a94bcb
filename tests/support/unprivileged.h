// Permission tests that mean something when the tests run as root, as CI does: the work runs
// in a child process that has given up root (it becomes "nobody"), so refused access is
// refused.
#pragma once

#include <functional>
#include <string>

namespace hord::testing {

// Runs `work` in a child without root and returns what it returned (0 to 255), or -1 when it
// ended otherwise. The folders the work uses must be open to every user.
int RunUnprivileged(const std::function<int()>& work);

// Opens `path` (a test's own folder) to every user, so an unprivileged child can reach it.
void OpenToEveryone(const std::string& path);

}  // namespace hord::testing
