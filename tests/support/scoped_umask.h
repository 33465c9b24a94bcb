// Sets the umask for one test and puts the old one back, so a test of new files' modes does not
// depend on the umask it was started with.
#pragma once

#include <sys/stat.h>

namespace hord::testing {

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t old_;
};

}  // namespace hord::testing
